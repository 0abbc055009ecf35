#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "features/player/widgets/player_control_rules.h"

// The QML face of the controls' rules and their fixed colours.
class PlayerControlRulesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PlayerControlRules)
    QML_SINGLETON
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor dim READ dim CONSTANT)
    Q_PROPERTY(QColor faint READ faint CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor remaining READ remaining CONSTANT)
    Q_PROPERTY(QColor track READ track CONSTANT)
    Q_PROPERTY(QColor buffered READ buffered CONSTANT)
    Q_PROPERTY(QColor marker READ marker CONSTANT)
    Q_PROPERTY(QColor indicatorTrack READ indicatorTrack CONSTANT)
    Q_PROPERTY(QColor indicatorBox READ indicatorBox CONSTANT)
    Q_PROPERTY(QColor pill READ pill CONSTANT)
    Q_PROPERTY(QColor promptCard READ promptCard CONSTANT)
    Q_PROPERTY(QColor playDisc READ playDisc CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor focusedContent READ focusedContent CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor clear READ clear CONSTANT)
public:
    explicit PlayerControlRulesQml(QObject* parent = nullptr) : QObject(parent) {}

    static QColor white() { return Qt::white; }
    static QColor dim() { return QColor::fromRgbF(1, 1, 1, 0.7f); }
    static QColor faint() { return QColor::fromRgbF(1, 1, 1, 0.3f); }
    static QColor muted() { return QColor::fromRgbF(1, 1, 1, 0.6f); }
    static QColor remaining() { return QColor::fromRgba(0xCCFFFFFF); }
    static QColor track() { return QColor::fromRgbF(1, 1, 1, 0.15f); }
    static QColor buffered() { return QColor::fromRgbF(1, 1, 1, 0.35f); }
    static QColor marker() { return QColor::fromRgbF(1, 1, 1, 0.5f); }
    static QColor indicatorTrack() { return QColor::fromRgbF(1, 1, 1, 0.24f); }
    static QColor indicatorBox() { return QColor::fromRgbF(0, 0, 0, 0.7f); }
    static QColor pill() { return QColor::fromRgbF(0, 0, 0, 0.65f); }
    static QColor promptCard() { return QColor::fromRgba(0xF0000000); }
    static QColor playDisc() { return QColor::fromRgbF(1, 1, 1, 0.15f); }
    static QColor brand() { return QColor::fromRgba(0xFF52B54B); }
    static QColor orange() { return QColor::fromRgba(0xFFFFA726); }
    static QColor focusedContent() { return QColor::fromRgbF(0, 0, 0, 0.87f); }
    // Behind the controls: the top and bottom gradients' dark end.
    static QColor scrim() { return QColor::fromRgbF(0, 0, 0, 0.6f); }
    static QColor clear() { return QColor::fromRgbF(0, 0, 0, 0); }

    // A tint name of a button's map ("dim", "accent" ...) as its colour.
    Q_INVOKABLE QColor tint(const QString& tint, const QColor& accent, const QColor& secondary,
                            bool tv, bool focused) const;
    // Milliseconds in, texts out.
    Q_INVOKABLE QString positionText(double positionMs) const;
    Q_INVOKABLE QString remainingText(double positionMs, double durationMs) const;
    Q_INVOKABLE QString durationText(double durationMs) const;
    Q_INVOKABLE double fractionOf(double positionMs, double durationMs) const;
    Q_INVOKABLE double positionAt(double fraction, double durationMs) const;
    Q_INVOKABLE double seekTrackHeight(bool mobile) const;
    Q_INVOKABLE double seekThumbRadius(bool tv, bool mobile) const;
    Q_INVOKABLE double seekBarHeight(bool tv, bool mobile) const;
    Q_INVOKABLE double seekMarker(bool desktop, bool dragging, double drag, double hover) const;
    Q_INVOKABLE double arrowFraction(double current, int direction) const;
    Q_INVOKABLE double seekTooltipLeft(double fraction, double width) const;
    Q_INVOKABLE double volumeFraction(double volume) const;
    Q_INVOKABLE double volumeTooltipLeft(double fraction, double width) const;
    Q_INVOKABLE int volumeTooltipPercent(double fraction) const;
    Q_INVOKABLE double volumeAt(double fraction) const;
    Q_INVOKABLE QString percentText(double value) const;
    Q_INVOKABLE double indicatorFill(double value) const;
    Q_INVOKABLE QString volumeIcon(double volume, bool muted) const;
    Q_INVOKABLE QString brightnessIcon(double brightness) const;
    Q_INVOKABLE double controlOpacity(bool tv, bool enabled) const;
    Q_INVOKABLE bool playPauseTakesFocus(bool tv, bool controlsShown, bool promptShown) const;
    Q_INVOKABLE double countdownFill(double value) const;
    Q_INVOKABLE QString skipLabelKey(bool intro, bool credits) const;
    // The tooltips' fill: `current` at the first call in the process, kept after.
    Q_INVOKABLE QColor tooltipFill(const QColor& current) const;
    // The first logo tag of an item map and whose image it is: {tag, itemId}
    // (empty without a tag or without the owning item's id).
    Q_INVOKABLE QVariantMap logoOf(const QVariantMap& item) const;
};

// The button row's view model: the row's values in, its buttons and the
// phone menu's rows out (maps of id, icon, iconSize, tint, enabled,
// tooltipKey, text, labelKey, weight, gapAfter).
class PlaybackControlsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobile MEMBER _mobile NOTIFY changed)
    Q_PROPERTY(bool tv MEMBER _tv NOTIFY changed)
    Q_PROPERTY(bool playing MEMBER _playing NOTIFY changed)
    Q_PROPERTY(double speed MEMBER _speed NOTIFY changed)
    Q_PROPERTY(bool hasNextEpisode MEMBER _hasNext NOTIFY changed)
    Q_PROPERTY(int audioTrackCount MEMBER _audioCount NOTIFY changed)
    Q_PROPERTY(int selectedSubtitleIndex MEMBER _subtitle NOTIFY changed)
    Q_PROPERTY(int selectedAudioIndex MEMBER _audio NOTIFY changed)
    Q_PROPERTY(bool commentsOn MEMBER _commentsOn NOTIFY changed)
    Q_PROPERTY(bool commentsAvailable MEMBER _commentsAvailable NOTIFY changed)
    Q_PROPERTY(bool fullscreen MEMBER _fullscreen NOTIFY changed)
    Q_PROPERTY(bool initialized MEMBER _initialized NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    // The row's ids left to right: changes only when a button comes or goes,
    // so the row keeps its buttons (and the focus) while their looks change.
    Q_PROPERTY(QStringList ids READ ids NOTIFY idsChanged)
    // The ids before the flexible space (left group) and after it (right group).
    Q_PROPERTY(QStringList leftIds READ leftIds NOTIFY idsChanged)
    Q_PROPERTY(QStringList rightIds READ rightIds NOTIFY idsChanged)
    // Each button's map by its id.
    Q_PROPERTY(QVariantMap byId READ byId NOTIFY changed)
    Q_PROPERTY(QVariantList menuRows READ menuRows NOTIFY changed)
public:
    explicit PlaybackControlsModel(QObject* parent = nullptr);
    QVariantList buttons() const;
    QStringList ids() const { return _ids; }
    QStringList leftIds() const { return _ids.mid(0, _ids.indexOf(QStringLiteral("spacer"))); }
    QStringList rightIds() const { return _ids.mid(_ids.indexOf(QStringLiteral("spacer")) + 1); }
    QVariantMap byId() const;
    QVariantList menuRows() const;

Q_SIGNALS:
    void changed();
    void idsChanged();

private:
    player_controls::ControlsInput input() const;
    void updateIds();
    QStringList _ids;
    bool _mobile = false;
    bool _tv = false;
    bool _playing = false;
    double _speed = 1.0;
    bool _hasNext = false;
    int _audioCount = 0;
    int _subtitle = -1;
    int _audio = -1;
    bool _commentsOn = false;
    bool _commentsAvailable = false;
    bool _fullscreen = false;
    bool _initialized = false;
};
