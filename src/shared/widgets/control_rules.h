#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "core/providers/app_theme_flags.h"

// The decisions of the stock controls (slider, option chips, capsule tabs,
// settings rows and capsule toggle); their QML only lays out and animates.
namespace control_rules {

// The value a slider draws: `value` held to [min, max] (the value itself
// stays until the user moves the slider).
double shownValue(double value, double min, double max);
// A TV slider's key: arrow right adds a tenth of the range, arrow left takes
// one off, held to [min, max]. None for a repeat of a held key and for every
// other key, which go on to the focus traversal.
std::optional<double> tvStep(double value, double min, double max, int key, bool autoRepeat);
// The focused look (bigger orange thumb, halo) of a TV slider needs both the
// focus and a position index; a settings tile's slider has none.
bool focusedLook(bool focused, bool hasPositionIndex);
// A settings slider row's value text: the given text; else the formatter's
// text; else the value with exactly one decimal ("0.3", "12.0").
QString tileValueText(const std::optional<QString>& valueText,
                      const std::optional<QString>& formatted, double value);

// A chip's label: the labels' text for its option, else the option's plain text.
QString chipLabel(const QVariantMap& labels, const QVariant& option);

// How a chip holds its label. A chip is its content (an icon and its gap,
// `beside`, and the label, `textWidth`) within its `padding` (both sides
// together), and grows with the label up to its widest (0: no limit). A
// longer label is cut with an ellipsis to the room left; a chip that
// shrinks to fit (a filter chip of a fixed width) scales its content down
// to the room instead, never up, and cuts nothing.
struct ChipFit {
    // The label's box: its own width unless it is cut.
    double labelWidth = 0;
    bool elided = false;
    // Of the content.
    double scale = 1;
    bool operator==(const ChipFit&) const = default;
};
ChipFit chipFit(double textWidth, double beside, double padding, double widest, bool shrink);
// The widest a season chip (a server's season name) grows: 240, 300 in TV mode.
double seasonChipWidest(bool tv);
// The widest an external player's chip (the name the user gave it) grows:
// 240, and never wider than its row (`rowWidth`, when known: above 0).
double playerChipWidest(double rowWidth);

// The capsule tabs' track: transparent without the background; white at 15 %
// on the gradient themes; 0xFF272727 over dark content; else 0x80FFFFFF
// ("appletv"), 0xFFEEEEEE ("light"), 0xFF272727.
QColor tabsTrack(bool showBackground, bool onDark, const ThemeFlagValues& flags);
// An unselected tab's label: white at 70 % on the gradient themes or over
// dark content, else 0xDE000000, 0xFF424242, 0xFFE2E2E2.
QColor tabLabel(bool onDark, const ThemeFlagValues& flags);
// A selected TV tab without the focus: white at 30 % on the gradient themes,
// else 0xFF787878.
QColor tvSelectedTab(const ThemeFlagValues& flags);
// The background of the slider card and of a chip: 0x80FFFFFF, 0xFFF5F5F5, 0xFF1A1A1A.
QColor cardBackground(const ThemeFlagValues& flags);
// The theme's primary text: 0xDE000000, 0xFF212121, white.
QColor primaryText(const ThemeFlagValues& flags);

// The gradient themes ("blueradiance", "superman", "wmc").
bool gradientTheme(const ThemeFlagValues& flags);

}  // namespace control_rules

// The QML face of the rules. Colours follow the theme (`changed`).
class ControlRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor cardBackground READ cardBackground NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QColor tvSelectedTab READ tvSelectedTab NOTIFY changed)
    // A change of theme; colour calls bind through it.
    Q_PROPERTY(int themeSerial READ themeSerial NOTIFY changed)
public:
    explicit ControlRules(QObject* parent = nullptr);

    QColor cardBackground() const;
    QColor primaryText() const;
    QColor tvSelectedTab() const;
    int themeSerial() const { return _serial; }

    Q_INVOKABLE double shownValue(double value, double min, double max) const {
        return control_rules::shownValue(value, min, max);
    }
    // The new value for a key, or undefined when the slider leaves the key.
    Q_INVOKABLE QVariant tvStep(double value, double min, double max, int key,
                                bool autoRepeat) const;
    Q_INVOKABLE bool focusedLook(bool focused, bool hasPositionIndex) const {
        return control_rules::focusedLook(focused, hasPositionIndex);
    }
    // valueText and formatted: text, or undefined/null for none.
    Q_INVOKABLE QString tileValueText(const QVariant& valueText, const QVariant& formatted,
                                      double value) const;
    Q_INVOKABLE QString chipLabel(const QVariantMap& labels, const QVariant& option) const {
        return control_rules::chipLabel(labels, option);
    }
    // {labelWidth, elided, scale}
    Q_INVOKABLE QVariantMap chipFit(double textWidth, double beside, double padding, double widest,
                                    bool shrink) const;
    Q_INVOKABLE double seasonChipWidest(bool tv) const {
        return control_rules::seasonChipWidest(tv);
    }
    Q_INVOKABLE double playerChipWidest(double rowWidth) const {
        return control_rules::playerChipWidest(rowWidth);
    }
    Q_INVOKABLE QColor tabsTrack(bool showBackground, bool onDark) const;
    Q_INVOKABLE QColor tabLabel(bool onDark) const;

Q_SIGNALS:
    void changed();

private:
    int _serial = 0;
};
