/*
 * Lays out a comment's text as a single line, turns its glyphs into a vector path and rasterises
 * that path, which lets the outline be stroked at a chosen width. generateParagraph() serves both
 * routes: TextLayoutMeasurer reads only the size of the line, while recordDanmakuImage() also
 * paints it. As both use the same font and layout device, the measured size and the image for the
 * same text, size and family agree.
 */
#include "danmaku_renderer/dm_utils.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTextLine>
#include <cmath>

namespace {

// A surface of 72 dots per inch: fonts laid out for it have as many pixels as
// points, whatever the screen's resolution, and a size of 12.5 is asked for
// as it is (the font engine may round it).
const QImage& layoutDevice() {
    // One device per thread, so layouts running at the same time on several threads do not share a
    // paint device. A QImage keeps its resolution per metre: 72 / 0.0254 is 2834.6, set as 2835.
    thread_local const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// The outline of the laid-out glyphs, with the baseline where the layout put it.
QPainterPath glyphOutline(const QTextLayout& paragraph) {
    QPainterPath path;
    // One text can give several runs, for instance when its Chinese and Latin glyphs come from
    // different fonts. A glyph index has meaning only in the raw font of its own run.
    for (const QGlyphRun& run : paragraph.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            path.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
        }
    }
    return path;
}

}  // namespace

QFont DmUtils::font(double fontSize, const std::optional<QString>& family) {
    QFont f;
    if (family && !family->isEmpty()) {
        f.setFamilies({*family});
    }
    // Qt refuses a point size of zero or less, so anything below 1 becomes 1.
    f.setPointSizeF(std::max(fontSize, 1.0));
    f.setWeight(QFont::Medium);
    return f;
}

std::unique_ptr<QTextLayout> DmUtils::generateParagraph(const QString& text, double fontSize,
                                                        const std::optional<QString>& family) {
    auto paragraph = std::make_unique<QTextLayout>(text, font(fontSize, family), &layoutDevice());
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    paragraph->setTextOption(option);
    paragraph->beginLayout();
    QTextLine line = paragraph->createLine();
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
    }
    paragraph->endLayout();
    return paragraph;
}

DanmakuTextSize DmUtils::naturalSize(const QTextLayout& paragraph) {
    if (paragraph.lineCount() == 0) {
        return {};
    }
    const QTextLine line = paragraph.lineAt(0);
    return {line.naturalTextWidth(), line.height()};
}

QSize DmUtils::imagePixelSize(DanmakuTextSize natural, double devicePixelRatio,
                              double strokeWidth) {
    // Rounded up so that a partly covered pixel at the edge is kept. A line of 100.2 by 36 with an
    // outline of 1.5 at ratio 2 gives 203.4 by 75, so 204 by 75 pixels.
    return QSize(int(std::ceil((natural.width + strokeWidth) * devicePixelRatio)),
                 int(std::ceil((natural.height + strokeWidth) * devicePixelRatio)));
}

QImage DmUtils::recordDanmakuImage(const DanmakuContentItem& content, double devicePixelRatio,
                                   double fontSize, const std::optional<QString>& family,
                                   double strokeWidth) {
    const std::unique_ptr<QTextLayout> paragraph =
        generateParagraph(content.text, fontSize, family);
    const QSize pixels = imagePixelSize(naturalSize(*paragraph), devicePixelRatio, strokeWidth);
    // At least one pixel each way: a QImage with an empty size is null and cannot be painted on.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // conversion below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        // Half the outline right and down: the whole outline is inside the image.
        const QPainterPath outline =
            glyphOutline(*paragraph).translated(strokeWidth / 2, strokeWidth / 2);
        // A QPen of width 0 is cosmetic in Qt and still draws a one-pixel line, so having no
        // outline must mean no stroke at all.
        if (strokeWidth > 0) {
            painter.strokePath(
                outline, QPen(Qt::black, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        // The fill over the inner half of the outline.
        painter.fillPath(outline, QColor::fromRgba(content.color));
    }
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

DanmakuTextSize TextLayoutMeasurer::measure(const QString& text, double fontSize,
                                            const std::optional<QString>& family) {
    return DmUtils::naturalSize(*DmUtils::generateParagraph(text, fontSize, family));
}

double TextLayoutMeasurer::trackHeight(double fontSize, const std::optional<QString>& family,
                                       double lineHeight) {
    if (lineHeight > 0) {
        // A size of 30 with a multiplier of 1.2 gives a track of 36, without laying out any text.
        return fontSize * lineHeight;
    }
    return measure(DanmakuScreenModel::sampleText(), fontSize, family).height;
}
