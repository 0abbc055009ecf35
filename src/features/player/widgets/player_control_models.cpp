/*
 * Bridges QML to the functions in player_control_rules.h. PlayerControlRulesQml converts QML's
 * milliseconds and tint names, then forwards to the function that decides. PlaybackControlsModel
 * holds the row's inputs as properties: a write that changes one emits changed(), after which QML
 * reads the button maps again and updateIds compares the row's ids. The maps are rebuilt from the
 * current fields at each read; just the id list is stored, so that idsChanged() can stay silent
 * while the row's make-up is the same.
 */
#include "features/player/widgets/player_control_models.h"

#include <QVariantMap>

using namespace player_controls;

namespace {

using std::chrono::microseconds;

// Scales before the cast, so fractions of a millisecond survive down to the microsecond; the rest
// is cut towards zero: 1.2345 ms becomes 1234 µs.
microseconds usOf(double ms) {
    return microseconds(qint64(ms * 1000));
}

// The names are half of a round trip: mapsOf writes them into a button's map and tintOf reads them
// back. The switch has no default, so a compiler that checks enum switches can point out a new
// Tint; without its own case it would be named "secondary".
QString tintName(Tint tint) {
    switch (tint) {
        case Tint::white:
            return QStringLiteral("white");
        case Tint::dim:
            return QStringLiteral("dim");
        case Tint::faint:
            return QStringLiteral("faint");
        case Tint::accent:
            return QStringLiteral("accent");
        case Tint::brand:
            return QStringLiteral("brand");
        case Tint::own:
            return QStringLiteral("own");
        case Tint::secondary:
            break;
    }
    return QStringLiteral("secondary");
}

Tint tintOf(const QString& name) {
    static const QHash<QString, Tint> tints{
        {QStringLiteral("white"), Tint::white},        {QStringLiteral("dim"), Tint::dim},
        {QStringLiteral("faint"), Tint::faint},        {QStringLiteral("accent"), Tint::accent},
        {QStringLiteral("brand"), Tint::brand},        {QStringLiteral("own"), Tint::own},
        {QStringLiteral("secondary"), Tint::secondary}};
    // An unknown or empty name becomes white, so a name added to tintName but not to this table
    // loses its tint without any error.
    return tints.value(name, Tint::white);
}

// The keys are the contract with QML and with byId(), which looks up "id". The spacer gets a map
// as well, with an empty icon and size 0.
QVariantList mapsOf(const QList<ControlButton>& buttons) {
    QVariantList out;
    for (const ControlButton& b : buttons) {
        out.append(QVariantMap{{QStringLiteral("id"), b.id},
                               {QStringLiteral("icon"), b.icon},
                               {QStringLiteral("iconSize"), b.iconSize},
                               {QStringLiteral("tint"), tintName(b.tint)},
                               {QStringLiteral("enabled"), b.enabled},
                               {QStringLiteral("tooltipKey"), b.tooltipKey},
                               {QStringLiteral("text"), b.text},
                               {QStringLiteral("labelKey"), b.labelKey},
                               {QStringLiteral("weight"), b.weight},
                               {QStringLiteral("gapAfter"), b.gapAfter}});
    }
    return out;
}

}  // namespace

QColor PlayerControlRulesQml::tint(const QString& tint, const QColor& accent,
                                   const QColor& secondary, bool tv, bool focused) const {
    // The comments-on glyph's own colour is the accent.
    const Tint t = tintOf(tint);
    // tintColor answers an invalid colour for Tint::own, so it is replaced here. A focused TV
    // control is let through, because there the dark focus colour must win: "own" gives the accent
    // while unfocused and black at 87 % once focused.
    if (t == Tint::own && !(tv && focused))
        return accent;
    return tintColor(t, accent, secondary, tv, focused);
}

QString PlayerControlRulesQml::positionText(double positionMs) const {
    return player_controls::positionText(usOf(positionMs));
}

QString PlayerControlRulesQml::remainingText(double positionMs, double durationMs) const {
    return player_controls::remainingText(usOf(positionMs), usOf(durationMs));
}

QString PlayerControlRulesQml::durationText(double durationMs) const {
    return player_controls::durationText(usOf(durationMs));
}

double PlayerControlRulesQml::fractionOf(double positionMs, double durationMs) const {
    return player_controls::fractionOf(usOf(positionMs), usOf(durationMs));
}

double PlayerControlRulesQml::positionAt(double fraction, double durationMs) const {
    // The rule returns whole milliseconds held in microseconds, so the division leaves no
    // fraction: 0.5 of 90001 ms rounds to 45001000 µs and comes out as 45001.0.
    return double(player_controls::positionAt(fraction, usOf(durationMs)).count()) / 1000.0;
}

double PlayerControlRulesQml::seekTrackHeight(bool mobile) const {
    // The namespace must be spelled out here and in the like-named methods: inside the class the
    // plain name finds the member first, and this one would call itself without end.
    return player_controls::seekTrackHeight(mobile);
}

double PlayerControlRulesQml::seekThumbRadius(bool tv, bool mobile) const {
    return player_controls::seekThumbRadius(tv, mobile);
}

double PlayerControlRulesQml::seekBarHeight(bool tv, bool mobile) const {
    return player_controls::seekBarHeight(tv, mobile);
}

double PlayerControlRulesQml::seekMarker(bool desktop, bool dragging, double drag,
                                         double hover) const {
    return player_controls::seekMarker(desktop, dragging, drag, hover);
}

double PlayerControlRulesQml::arrowFraction(double current, int direction) const {
    return player_controls::arrowFraction(current, direction);
}

double PlayerControlRulesQml::seekTooltipLeft(double fraction, double width) const {
    return player_controls::seekTooltipLeft(fraction, width);
}

double PlayerControlRulesQml::volumeFraction(double volume) const {
    return player_controls::volumeFraction(volume);
}

double PlayerControlRulesQml::volumeTooltipLeft(double fraction, double width) const {
    return player_controls::volumeTooltipLeft(fraction, width);
}

int PlayerControlRulesQml::volumeTooltipPercent(double fraction) const {
    return player_controls::volumeTooltipPercent(fraction);
}

double PlayerControlRulesQml::volumeAt(double fraction) const {
    return player_controls::volumeAt(fraction);
}

QString PlayerControlRulesQml::percentText(double value) const {
    // Not limited to 100: a volume of 1.5 reads "150%", while indicatorFill stops at a full bar.
    return QString::number(percentOf(value)) + u'%';
}

double PlayerControlRulesQml::indicatorFill(double value) const {
    return player_controls::indicatorFill(value);
}

QString PlayerControlRulesQml::volumeIcon(double volume, bool muted) const {
    return player_controls::volumeIcon(volume, muted);
}

QString PlayerControlRulesQml::brightnessIcon(double brightness) const {
    return player_controls::brightnessIcon(brightness);
}

double PlayerControlRulesQml::controlOpacity(bool tv, bool enabled) const {
    return player_controls::controlOpacity(tv, enabled);
}

bool PlayerControlRulesQml::playPauseTakesFocus(bool tv, bool controlsShown,
                                                bool promptShown) const {
    return player_controls::playPauseTakesFocus(tv, controlsShown, promptShown);
}

double PlayerControlRulesQml::countdownFill(double value) const {
    return player_controls::countdownFill(value);
}

QString PlayerControlRulesQml::skipLabelKey(bool intro, bool credits) const {
    return player_controls::skipLabelKey(intro, credits);
}

QColor PlayerControlRulesQml::tooltipFill(const QColor& current) const {
    // The static belongs to the function, not to the object, so each instance shares it and the
    // colour passed first is final, even if the theme changes later.
    static const QColor kept = current;
    return kept;
}

QVariantMap PlayerControlRulesQml::logoOf(const QVariantMap& item) const {
    const LogoChoice choice = logoChoiceOf(item);
    // Both keys are present even when no logo was found; QML has to test for an empty tag, not for
    // a missing key.
    return {{QStringLiteral("tag"), choice.tag}, {QStringLiteral("itemId"), choice.itemId}};
}

// The single place where the properties become rule input. A new property has to be copied here
// too, or the rules go on seeing the default of ControlsInput.
player_controls::ControlsInput PlaybackControlsModel::input() const {
    ControlsInput in;
    in.mobile = _mobile;
    in.tv = _tv;
    in.playing = _playing;
    in.speed = _speed;
    in.hasNextEpisode = _hasNext;
    in.audioTrackCount = _audioCount;
    in.selectedSubtitleIndex = _subtitle;
    in.selectedAudioIndex = _audio;
    in.commentsOn = _commentsOn;
    in.commentsAvailable = _commentsAvailable;
    in.fullscreen = _fullscreen;
    in.initialized = _initialized;
    return in;
}

PlaybackControlsModel::PlaybackControlsModel(QObject* parent) : QObject(parent) {
    connect(this, &PlaybackControlsModel::changed, this, &PlaybackControlsModel::updateIds);
    // Fills the ids for the default state. Setting a property to the value it already has emits
    // nothing, so a row left at its defaults would otherwise stay empty.
    updateIds();
}

void PlaybackControlsModel::updateIds() {
    QStringList ids;
    for (const ControlButton& b : rowButtons(input()))
        ids.append(b.id);
    // Starting playback swaps an icon but leaves the ids equal, so it ends here; a second audio
    // track off mobile adds "audio" and goes on to the signal.
    if (ids == _ids)
        return;
    // Stored before the signal, since its receivers read ids(), leftIds() and rightIds() from this
    // field.
    _ids = ids;
    Q_EMIT idsChanged();
}

// QVariantMap sorts by key, so the left-to-right order is lost here and has to come from ids().
// Ids must stay unique within a row, as a second one would replace the first.
QVariantMap PlaybackControlsModel::byId() const {
    QVariantMap out;
    for (const QVariant& button : buttons())
        out.insert(button.toMap().value(QStringLiteral("id")).toString(), button);
    return out;
}

QVariantList PlaybackControlsModel::buttons() const {
    return mapsOf(rowButtons(input()));
}

QVariantList PlaybackControlsModel::menuRows() const {
    return mapsOf(player_controls::menuRows(input()));
}

#include "moc_player_control_models.cpp"
