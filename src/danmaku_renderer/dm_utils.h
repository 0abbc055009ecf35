#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>

#include "danmaku_renderer/danmaku_option.h"
#include "danmaku_renderer/danmaku_screen_model.h"

// How a comment's text becomes an image: one unwrapped line in weight 500,
// its black outline stroked first and the fill drawn over it, both half the
// outline's width right of and below the corner.
class DmUtils {
public:
    // The renderer's font: the family (or the platform's default) at
    // `fontSize` logical pixels, weight 500.
    static QFont font(double fontSize, const std::optional<QString>& family);
    // One line of `text`, laid out left to right with no width limit.
    static std::unique_ptr<QTextLayout> generateParagraph(const QString& text, double fontSize,
                                                          const std::optional<QString>& family);
    // The laid-out line's widest extent and its height.
    static DanmakuTextSize naturalSize(const QTextLayout& paragraph);
    // The pixels of a text image: ceil((w + outline) × ratio) by
    // ceil((h + outline) × ratio).
    static QSize imagePixelSize(DanmakuTextSize natural, double devicePixelRatio,
                                double strokeWidth);
    // The comment's image at the device pixel ratio (premultiplied RGBA, as
    // a texture takes it). Safe on any thread.
    static QImage recordDanmakuImage(const DanmakuContentItem& content, double devicePixelRatio,
                                     double fontSize, const std::optional<QString>& family,
                                     double strokeWidth);
};

// DanmakuTextMeasurer over QTextLayout.
class TextLayoutMeasurer : public DanmakuTextMeasurer {
public:
    DanmakuTextSize measure(const QString& text, double fontSize,
                            const std::optional<QString>& family) override;
    // fontSize × lineHeight, as a line box of that multiplier is high; a
    // multiplier of 0 (which would give tracks no height) is the font's own
    // line height.
    double trackHeight(double fontSize, const std::optional<QString>& family,
                       double lineHeight) override;
};
