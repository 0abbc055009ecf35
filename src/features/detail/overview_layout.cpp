/*
 * Decides where a text must be cut so that an ellipsis and a link fit on its last shown line. Both
 * static functions lay the text out with QTextLayout through the same helpers, so a line count and
 * a cut agree on where lines break. An instance stores the inputs; each setter that sees a new
 * value runs refresh(), which recomputes the cut and signals when it differs.
 */
#include "features/detail/overview_layout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace {

// QML's Text breaks plain text at line separators; "\n" is one there.
QString asLaidOut(QString text) {
    // One character replaces one character, so a position found in the laid-out copy is also valid
    // in the caller's text.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

void layOut(QTextLayout& layout, double width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Each line needs its width before the next is created, because the next one starts where this
    // one ended.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
}

}  // namespace

const QString& OverviewLayout::ellipsis() {
    static const QString text(QChar(0x2026));
    return text;
}

int OverviewLayout::lineCount(const QString& text, const QFont& font, double width) {
    QTextLayout layout(asLaidOut(text), font);
    layOut(layout, width);
    return layout.lineCount();
}

OverviewLayout::Cut OverviewLayout::cutFor(const QString& text, const QFont& font, double width,
                                           const QString& moreText, int maxLines) {
    if (text.isEmpty() || width <= 0)
        return {};
    QTextLayout layout(asLaidOut(text), font);
    layOut(layout, width);
    // Zero or a negative count is treated as one line, which keeps the index given to lineAt()
    // below from going negative.
    maxLines = std::max(1, maxLines);
    if (layout.lineCount() <= maxLines)
        return {};
    const double linkWidth = QFontMetricsF(font).horizontalAdvance(ellipsis() + moreText);
    // With a width of 300 and a link of 80, x is 300 - 80 - 8 = 212. When the link alone is wider
    // than the column, x is 0 and the last line is cut at its start.
    const double x = std::clamp(width - linkWidth - kLinkGap, 0.0, width);
    // The middle of the last line shown (2.5 line heights down for three
    // lines) lies in that line.
    const QTextLine last = layout.lineAt(maxLines - 1);
    // xToCursor() gives a position in the whole text, not within the line, so it can be used
    // directly as the length to keep.
    return {false, last.xToCursor(x, QTextLine::CursorBetweenCharacters)};
}

OverviewLayout::OverviewLayout(QObject* parent) : QObject(parent) {}

void OverviewLayout::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    refresh();
}

void OverviewLayout::setFont(const QFont& font) {
    if (font == _font)
        return;
    _font = font;
    refresh();
}

void OverviewLayout::setWidth(double width) {
    if (width == _width)
        return;
    _width = width;
    refresh();
}

void OverviewLayout::setMoreText(const QString& text) {
    if (text == _moreText)
        return;
    _moreText = text;
    refresh();
}

void OverviewLayout::setMaxLines(int lines) {
    if (lines == _maxLines)
        return;
    _maxLines = lines;
    refresh();
}

void OverviewLayout::refresh() {
    const Cut cut = cutFor(_text, _font, _width, _moreText, _maxLines);
    if (cut == _cut)
        return;
    _cut = cut;
    Q_EMIT changed();
}

#include "moc_overview_layout.cpp"
