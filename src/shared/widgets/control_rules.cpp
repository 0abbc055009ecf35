/*
 * Works out the values, texts and colours of the stock controls in pure functions, then offers
 * them to QML through ControlRules. The class mostly forwards: it supplies the current theme flags
 * and converts between QVariant and std::optional. When the theme flags change it raises a serial
 * and emits changed, which makes the bindings that read its properties run again.
 */
#include "shared/widgets/control_rules.h"

#include <algorithm>
#include <cmath>

#include "shared/ui/app_theme.h"

namespace control_rules {

double shownValue(double value, double min, double max) {
    // std::clamp is undefined when the lower bound exceeds the upper, so reversed bounds are put
    // in order first: 12 with bounds 10 and 0 gives 10.
    if (max < min)
        std::swap(min, max);
    return std::clamp(value, min, max);
}

std::optional<double> tvStep(double value, double min, double max, int key, bool autoRepeat) {
    if (autoRepeat)
        return std::nullopt;
    // For a range of 0 to 50 the step is 5, so Right at 48 reaches 53 and is held to 50.
    const double step = (max - min) / 10.0;
    if (key == Qt::Key_Right)
        return shownValue(value + step, min, max);
    if (key == Qt::Key_Left)
        return shownValue(value - step, min, max);
    return std::nullopt;
}

bool focusedLook(bool focused, bool hasPositionIndex) {
    return focused && hasPositionIndex;
}

QString tileValueText(const std::optional<QString>& valueText,
                      const std::optional<QString>& formatted, double value) {
    // Presence decides, not content: a given text that is empty is still shown as empty and hides
    // the formatter's text.
    if (valueText)
        return *valueText;
    if (formatted)
        return *formatted;
    return QString::number(value, 'f', 1);
}

QString chipLabel(const QVariantMap& labels, const QVariant& option) {
    const QString key = option.toString();
    const auto it = labels.constFind(key);
    // An entry that exists but holds null counts as missing, and the chip falls back to the
    // option's own text.
    if (it != labels.constEnd() && it->isValid() && !it->isNull())
        return it->toString();
    return key;
}

// Example with textWidth 250, beside 24, padding 16 and widest 240: the content is 274, and 290
// exceeds 240, which leaves a room of 224. Cutting gives a labelWidth of 200 and elided true;
// shrinking keeps labelWidth at 250 and sets scale to 224 / 274, about 0.82.
ChipFit chipFit(double textWidth, double beside, double padding, double widest, bool shrink) {
    ChipFit fit{.labelWidth = std::max(0.0, textWidth)};
    const double content = beside + fit.labelWidth;
    // A chip that exactly reaches its widest still fits, and a widest of 0 or less sets no limit.
    if (widest <= 0 || content + padding <= widest)
        return fit;
    const double room = std::max(0.0, widest - padding);
    if (shrink) {
        // Content of 0 gets here when the padding alone exceeds the widest; the test avoids
        // dividing by zero.
        fit.scale = content > 0 ? room / content : 1;
    } else {
        // Falls to 0 when the icon and its gap already use up the room.
        fit.labelWidth = std::max(0.0, room - beside);
        fit.elided = true;
    }
    return fit;
}

double seasonChipWidest(bool tv) {
    return tv ? 300 : 240;
}

double playerChipWidest(double rowWidth) {
    return rowWidth > 0 ? std::min(240.0, rowWidth) : 240.0;
}

bool gradientTheme(const ThemeFlagValues& flags) {
    return flags.isWallpaperTheme();
}

QColor tabsTrack(bool showBackground, bool onDark, const ThemeFlagValues& flags) {
    if (!showBackground)
        return QColor(Qt::transparent);
    // Tested before onDark, so a gradient theme keeps its translucent white track over dark
    // content too.
    if (gradientTheme(flags))
        return withOpacity(Qt::white, 0.15);
    if (onDark)
        return argb(0xFF272727);
    // The frosted flag is tested before the light one, here and in the colour functions below, so
    // flags with both set get the frosted colour. The top byte is the alpha: 0x80 is about 50 %.
    if (flags.isFrostedTheme)
        return argb(0x80FFFFFF);
    if (flags.isLightTheme)
        return argb(0xFFEEEEEE);
    return argb(0xFF272727);
}

QColor tabLabel(bool onDark, const ThemeFlagValues& flags) {
    if (gradientTheme(flags) || onDark)
        return argb(0xB3FFFFFF);
    if (flags.isFrostedTheme)
        return argb(0xDE000000);
    if (flags.isLightTheme)
        return argb(0xFF424242);
    return argb(0xFFE2E2E2);
}

QColor tvSelectedTab(const ThemeFlagValues& flags) {
    return gradientTheme(flags) ? withOpacity(Qt::white, 0.30) : argb(0xFF787878);
}

QColor cardBackground(const ThemeFlagValues& flags) {
    if (flags.isFrostedTheme)
        return argb(0x80FFFFFF);
    if (flags.isLightTheme)
        return argb(0xFFF5F5F5);
    return argb(0xFF1A1A1A);
}

QColor primaryText(const ThemeFlagValues& flags) {
    if (flags.isFrostedTheme)
        return argb(0xDE000000);
    if (flags.isLightTheme)
        return argb(0xFF212121);
    return QColor(Qt::white);
}

}  // namespace control_rules

namespace {

const ThemeFlagValues& flags() {
    // Read afresh on every call, so a colour is never older than the current flags.
    return AppThemeFlags::instance().values();
}

std::optional<QString> textOf(const QVariant& v) {
    // QML's undefined arrives as an invalid variant and its null as a null one. Both mean "no
    // text", which tileValueText() treats differently from an empty string.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

}  // namespace

ControlRules::ControlRules(QObject* parent) : QObject(parent) {
    connect(&AppThemeFlags::instance(), &AppThemeFlags::changed, this, [this] {
        // Raised before the signal, so a binding woken by changed already reads the new number.
        // Calls such as tabsTrack() have no notify signal of their own; a binding that also reads
        // themeSerial repeats them after a theme change.
        ++_serial;
        Q_EMIT changed();
    });
}

QColor ControlRules::cardBackground() const {
    return control_rules::cardBackground(flags());
}
QColor ControlRules::primaryText() const {
    return control_rules::primaryText(flags());
}
QColor ControlRules::tvSelectedTab() const {
    return control_rules::tvSelectedTab(flags());
}

QVariant ControlRules::tvStep(double value, double min, double max, int key,
                              bool autoRepeat) const {
    const std::optional<double> next = control_rules::tvStep(value, min, max, key, autoRepeat);
    // An invalid QVariant reaches QML as undefined, which keeps an unhandled key distinct from a
    // new value of 0.
    return next ? QVariant(*next) : QVariant();
}

QString ControlRules::tileValueText(const QVariant& valueText, const QVariant& formatted,
                                    double value) const {
    return control_rules::tileValueText(textOf(valueText), textOf(formatted), value);
}

QColor ControlRules::tabsTrack(bool showBackground, bool onDark) const {
    return control_rules::tabsTrack(showBackground, onDark, flags());
}

QColor ControlRules::tabLabel(bool onDark) const {
    return control_rules::tabLabel(onDark, flags());
}

QVariantMap ControlRules::chipFit(double textWidth, double beside, double padding, double widest,
                                  bool shrink) const {
    const control_rules::ChipFit fit =
        control_rules::chipFit(textWidth, beside, padding, widest, shrink);
    // QML reads the result by these key names, so renaming one has to be matched in the QML that
    // uses it.
    return {{QStringLiteral("labelWidth"), fit.labelWidth},
            {QStringLiteral("elided"), fit.elided},
            {QStringLiteral("scale"), fit.scale}};
}

#include "moc_control_rules.cpp"
