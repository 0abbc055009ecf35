/*
 * Draws the pictures of the tour on request, so the suite needs no image files. TourLibrary::image
 * finds the owner, picks title, colours and natural size, lets sizeFor apply the size asked for,
 * then draws, encodes and stores the reply in _images. The picture follows from the owner, kind,
 * index and size alone, which is why these make up the cache key. A request for a picture that the
 * owner does not have gives no value.
 */
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <random>

#include "tour_parts.h"
#include "tour_server.h"

namespace tour {

namespace {

using detail::intParam;

// The size to draw at: the stored picture's size, or the request's, keeping
// the picture's shape unless both sides are given.
QSize sizeFor(QSize original, const RecordedRequest& r) {
    // All cases but the first keep this ratio. A 400 by 600 poster asked for with width=200
    // becomes 200 by 300.
    const double aspect = double(original.width()) / original.height();
    QSizeF size = original;
    const int width = intParam(r, QStringLiteral("width"), 0);
    const int height = intParam(r, QStringLiteral("height"), 0);
    const int fillWidth = intParam(r, QStringLiteral("fillWidth"), 0);
    const int fillHeight = intParam(r, QStringLiteral("fillHeight"), 0);
    if (width > 0 && height > 0)
        size = QSizeF(width, height);
    else if (width > 0)
        size = QSizeF(width, width / aspect);
    else if (height > 0)
        size = QSizeF(height * aspect, height);
    else if (fillWidth > 0 || fillHeight > 0)
        size = QSizeF(std::max<double>(fillWidth, fillHeight * aspect),
                      std::max<double>(fillHeight, fillWidth / aspect));
    // The limits only shrink. The second works on what the first left, so both hold at the end:
    // 1920 by 1080 with maxWidth=640 becomes 640 by 360.
    const int maxWidth = intParam(r, QStringLiteral("maxWidth"), 0);
    const int maxHeight = intParam(r, QStringLiteral("maxHeight"), 0);
    if (maxWidth > 0 && size.width() > maxWidth)
        size = QSizeF(maxWidth, maxWidth * size.height() / size.width());
    if (maxHeight > 0 && size.height() > maxHeight)
        size = QSizeF(maxHeight * size.width() / size.height(), maxHeight);
    // Whatever the request says, each side ends between 16 and 3840 pixels, so no size is empty
    // and none takes unbounded memory.
    return QSize(std::clamp(qRound(size.width()), 16, 3840),
                 std::clamp(qRound(size.height()), 16, 3840));
}

// The largest font, down from `start`, at which `text` fits `box` when wrapped.
QFont fittedFont(const QString& text, const QRectF& box, int start) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Each step takes off a twelfth, at least one pixel: 120, 110, 101 and so on. Large sizes are
    // passed quickly, small ones tried one by one.
    for (int px = std::max(start, 8); px >= 8; px -= std::max(1, px / 12)) {
        font.setPixelSize(px);
        const QRectF needed =
            QFontMetricsF(font).boundingRect(box, Qt::TextWordWrap | Qt::AlignCenter, text);
        // Wrapping breaks between words only, so a single long word can still be wider than the
        // box; hence the check of the width as well.
        if (needed.width() <= box.width() && needed.height() <= box.height())
            return font;
    }
    // Text that fits at no size is drawn at 8 pixels and may run over its box.
    font.setPixelSize(8);
    return font;
}

void drawShadowedText(QPainter& p, const QRectF& box, int flags, const QString& text,
                      const QColor& colour) {
    // The shadow grows with the text: a 54 pixel font moves it by 3 pixels, and it is never less
    // than 1. The caller has to set the painter's font first.
    const qreal offset = std::max<qreal>(1.0, p.font().pixelSize() / 18.0);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(box.translated(offset, offset), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

QImage draw(const QString& title, const QString& caption, const QColor& from, const QColor& to,
            QSize size, bool logo, const QString& seed) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and a logo keeps this transparent ground.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal margin = std::min(w, h) * 0.07;
    if (logo) {
        const QRectF box(margin, margin, w - 2 * margin, h - 2 * margin);
        p.setFont(fittedFont(title, box, int(h * 0.45)));
        drawShadowedText(p, box, Qt::AlignCenter | Qt::TextWordWrap, title, Qt::white);
        return image;
    }

    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.fillRect(image.rect(), gradient);
    // A few soft discs, placed from the item's id, so two pictures of one
    // colour still differ.
    std::mt19937 random(qHash(seed));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const QPointF centre(random() % 1000 / 1000.0 * w, random() % 1000 / 1000.0 * h);
        // The radius lies between 0.15 and 0.54 of the shorter side.
        const qreal radius = std::min(w, h) * (0.15 + random() % 40 / 100.0);
        QColor light = (i % 2 ? from : to).lighter(160);
        QRadialGradient disc(centre, radius);
        // The colour fades to full transparency at the rim, so the disc shows no edge.
        light.setAlphaF(0.35);
        disc.setColorAt(0, light);
        light.setAlphaF(0.0);
        disc.setColorAt(1, light);
        p.setBrush(disc);
        p.drawEllipse(centre, radius, radius);
    }
    // Darkens the lower part towards the bottom so the white text stays readable on light colours.
    // It has to come after the discs and before the text.
    QLinearGradient shade(0, h * 0.45, 0, h);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(QRectF(0, h * 0.45, w, h * 0.55), shade);

    // Title and caption share the space above the lower margin. At 400 by 600 with a caption, the
    // margin is 28 and the caption 36 high: the title box ends at 536, where the caption begins,
    // and the caption ends at 572.
    const qreal captionHeight = caption.isEmpty() ? 0 : std::min(w, h) * 0.09;
    const QRectF titleBox(margin, h * 0.40, w - 2 * margin, h * 0.60 - margin - captionHeight);
    p.setFont(fittedFont(title, titleBox, int(std::min(w, h) / 7.5)));
    drawShadowedText(p, titleBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title,
                     Qt::white);
    if (!caption.isEmpty()) {
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(std::max(8, int(captionHeight * 0.7)));
        p.setFont(small);
        drawShadowedText(p,
                         QRectF(margin, h - margin - captionHeight, w - 2 * margin, captionHeight),
                         Qt::AlignCenter, caption, QColor(255, 255, 255, 220));
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency, so the alpha channel is dropped first; PNG, used for logos, keeps
    // it.
    const QImage out =
        qstrcmp(format, "JPEG") == 0 ? image.convertToFormat(QImage::Format_RGB32) : image;
    out.save(&buffer, format, 88);
    return bytes;
}
}  // namespace

std::optional<FakeReply> TourLibrary::image(const QString& ownerId, const QString& type,
                                            const RecordedRequest& request) {
    const QString kind = type.toLower();
    const int index = request.params.value(QStringLiteral("index"), QStringLiteral("0")).toInt();
    QString title;
    QString caption;
    QColor from;
    QColor to;
    QSize original;
    bool logo = false;
    // Users and items are asked for by the same kind of id, and users are looked up first.
    if (const TourUser* u = user(ownerId)) {
        if (!u->hasImage || kind != QLatin1String("primary"))
            return std::nullopt;
        title = u->name.left(1).toUpper();
        // The hue comes from the user's id, so each account keeps its colour; the second colour
        // lies 50 degrees further round the circle.
        const uint hue = qHash(u->id) % 360;
        from = QColor::fromHsv(int(hue), 170, 110);
        to = QColor::fromHsv(int((hue + 50) % 360), 140, 230);
        original = QSize(300, 300);
    } else if (const TourItem* it = item(ownerId)) {
        const bool topLevel =
            it->type == QLatin1String("Movie") || it->type == QLatin1String("Series");
        const bool wide =
            it->type == QLatin1String("Episode") || it->type == QLatin1String("CollectionFolder");
        title = it->name;
        from = it->from;
        to = it->to;
        if (it->type == QLatin1String("Episode"))
            caption = QStringLiteral("%1 · S%2 E%3")
                          .arg(it->seriesName)
                          .arg(it->parentIndexNumber)
                          .arg(it->indexNumber);
        else if (it->type == QLatin1String("Season"))
            caption = it->seriesName;
        else if (it->year > 0)
            caption = QString::number(it->year);
        // This chain has to agree with the tags in dtoOf: every item has a primary picture, while
        // backdrop, thumb and logo belong to films and series. One backdrop tag is listed, so only
        // index 0 exists.
        if (kind == QLatin1String("primary")) {
            original = wide ? QSize(640, 360) : QSize(400, 600);
        } else if (topLevel && kind == QLatin1String("backdrop") && index == 0) {
            original = QSize(1920, 1080);
            caption.clear();
        } else if (topLevel && kind == QLatin1String("thumb")) {
            original = QSize(640, 360);
        } else if (topLevel && kind == QLatin1String("logo")) {
            original = QSize(800, 300);
            logo = true;
        } else if (kind == QLatin1String("chapter") && it->isVideo() && index >= 0 &&
                   index < std::max(it->chapterCount, 3)) {
            // A still of the chapter.
            original = QSize(640, 360);
            caption = QStringLiteral("Part %1").arg(index + 1);
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }

    const QSize size = sizeFor(original, request);
    // The key holds the final size, not the request's parameters, so width=200 and height=300 on a
    // 400 by 600 poster share one entry.
    const QString key = QStringLiteral("%1/%2/%3/%4x%5")
                            .arg(ownerId, kind)
                            .arg(index)
                            .arg(size.width())
                            .arg(size.height());
    if (const auto cached = _images.constFind(key); cached != _images.constEnd())
        return *cached;
    // The seed includes the kind, so an item's poster and thumb get different discs; its chapter
    // stills share theirs and differ by caption.
    const QImage picture = draw(title, caption, from, to, size, logo, ownerId + kind);
    FakeReply reply = logo ? FakeReply::raw(200, encode(picture, "PNG"), "image/png")
                           : FakeReply::raw(200, encode(picture, "JPEG"), "image/jpeg");
    // Set before the reply is stored, so cached answers carry the header too.
    reply.withHeader("Cache-Control", "public, max-age=31536000");
    _images.insert(key, reply);
    return reply;
}

}  // namespace tour
