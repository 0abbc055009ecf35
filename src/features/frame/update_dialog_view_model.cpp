/*
 * Maps the update service's state to what the dialog shows and turns button presses into calls on
 * the service. Each change signal from the service runs refresh, which builds a new look from
 * phase, progress and error; the getters read that look. The buttons act on the action names
 * stored in it, so label and effect come from the same state. The notes are separate: they depend
 * on the release, the accent colour and the text scale.
 */
#include "features/frame/update_dialog_view_model.h"

#include <algorithm>
#include <cmath>

#include "core/logging/app_logger.h"
#include "core/providers/provider_scope.h"
#include "core/providers/update_providers.h"
#include "core/utils/fire_and_forget.h"
#include "features/frame/release_notes.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"
#include "shared/widgets/widget_palette.h"

namespace {

// Progress is a fraction: 0.426 gives 43%. Values outside 0 to 1 are held at 0% or 100%.
QString percentLine(const QString& word, double progress) {
    const int percent = int(std::lround(std::clamp(progress * 100.0, 0.0, 100.0)));
    return word + QLatin1Char(' ') + QString::number(percent) + QLatin1Char('%');
}

}  // namespace

// Depends on its arguments and the current translations only. Fields a phase does not set keep
// their defaults, so an empty label means no button and an empty status no line.
UpdateDialogLook UpdateDialogLook::of(UpdatePhase phase, double progress,
                                      const std::optional<QString>& errorText,
                                      UpdateErrorKind kind) {
    UpdateDialogLook look;
    switch (phase) {
        case UpdatePhase::idle:
            look.left = QStringLiteral("updateLater");
            look.leftAction = QStringLiteral("close");
            look.right = QStringLiteral("updateNow");
            look.rightAction = QStringLiteral("start");
            break;
        case UpdatePhase::downloading:
        // Both phases share the bar and the percentage. Pausing greys the bar, turns the left
        // button from closing the dialog into cancelling the download, and the right one from
        // pause into resume.
        case UpdatePhase::paused: {
            const bool paused = phase == UpdatePhase::paused;
            look.status = percentLine(qtTrId(paused ? "shortcutSpecialPause" : "updateDownloading"),
                                      progress);
            look.statusTone = QStringLiteral("secondary");
            look.bar = true;
            look.barValue = std::clamp(progress, 0.0, 1.0);
            // At zero there is no share to draw yet, so the bar runs without a value; from the
            // first progress above zero it shows barValue.
            look.barIndeterminate = progress <= 0.0;
            look.barGrey = paused;
            look.left = paused ? QStringLiteral("updateCancelDownload")
                               : QStringLiteral("updateDownloadBackground");
            look.leftAction = paused ? QStringLiteral("cancelDownload") : QStringLiteral("close");
            look.right =
                paused ? QStringLiteral("updateResume") : QStringLiteral("shortcutSpecialPause");
            look.rightAction = paused ? QStringLiteral("resume") : QStringLiteral("pause");
            break;
        }
        case UpdatePhase::applying:
            look.status = qtTrId("updateInstalling");
            look.statusTone = QStringLiteral("secondary");
            look.spinner = true;
            look.left = QStringLiteral("updateLater");
            // The left button is shown but disabled and there is no right one, so neither button
            // does anything while installing.
            look.leftEnabled = false;
            look.leftAction = QStringLiteral("close");
            break;
        case UpdatePhase::done:
            look.status = qtTrId("updateInstalling");
            look.statusTone = QStringLiteral("accent");
            // The only button sits on the right here; leftPressed returns false because the left
            // label is empty.
            look.right = QStringLiteral("updateLater");
            look.rightAction = QStringLiteral("close");
            break;
        case UpdatePhase::error:
            // These two kinds have a message of their own and ignore errorText. For other kinds
            // the text is appended when there is one, as in the failure message followed by ":
            // timeout".
            if (kind == UpdateErrorKind::unsupportedPlatform) {
                look.status = qtTrId("updateUnsupportedPlatform");
            } else if (kind == UpdateErrorKind::noPackage) {
                look.status = qtTrId("updateNoPackage");
            } else {
                look.status = qtTrId("updateFailed");
                if (errorText && !errorText->isEmpty())
                    look.status += QStringLiteral(": ") + *errorText;
            }
            look.statusTone = QStringLiteral("error");
            look.left = QStringLiteral("updateLater");
            look.leftAction = QStringLiteral("close");
            look.right = QStringLiteral("updateRetry");
            look.rightAction = QStringLiteral("retry");
            break;
    }
    return look;
}

// That leaves idle, done and error as the phases that reset.
bool UpdateDialogLook::resetsOnOpen(UpdatePhase phase) {
    return phase != UpdatePhase::downloading && phase != UpdatePhase::paused &&
           phase != UpdatePhase::applying;
}

UpdateDialogViewModel::UpdateDialogViewModel(QObject* parent)
    : UpdateDialogViewModel(AppScope::instance()->scope(), parent) {}

UpdateDialogViewModel::UpdateDialogViewModel(ProviderScope& scope, QObject* parent)
    : QObject(parent), _scope(&scope) {
    // The reset comes before the connection, so changes it signals do not reach this object; the
    // refresh at the end then builds the first look from the settled state.
    UpdateService& updates = scope.read(updateServiceProvider);
    if (UpdateDialogLook::resetsOnOpen(updates.phase()))
        updates.reset();
    connect(&updates, &UpdateService::changed, this, &UpdateDialogViewModel::refresh);
    refresh();
}

UpdateDialogViewModel::~UpdateDialogViewModel() = default;

// Null once the scope has been destroyed, as _scope is a QPointer; callers have to check.
UpdateService* UpdateDialogViewModel::service() const {
    return _scope ? &_scope->read(updateServiceProvider) : nullptr;
}

void UpdateDialogViewModel::setRelease(const QVariant& release) {
    // A variant that cannot be converted gives a default LatestRelease, which then replaces the
    // current one.
    const LatestRelease next = release.value<LatestRelease>();
    if (next == _release)
        return;
    _release = next;
    Q_EMIT releaseChanged();
    // The notes text is taken from the release, but its property listens to a signal of its own.
    Q_EMIT notesChanged();
}

QString UpdateDialogViewModel::title() const {
    return qtTrId("updateTitle") + QLatin1Char(' ') + _release.tag;
}

// The rich text is rebuilt on each call. Until a valid accent colour is set, inline code uses the
// body colour. The code background is black with alpha 0x42, about 26% opaque.
QString UpdateDialogViewModel::notesText() const {
    if (!_release.hasNotes())
        return QString();
    ReleaseNotesStyle style;
    style.text = AppTheme::darkTextSecondary();
    style.heading = WidgetPalette::strongText();
    style.link = QColor::fromRgba(0xFF448AFF);
    style.code = _accent.isValid() ? _accent : AppTheme::darkTextSecondary();
    style.codeBackground = QColor::fromRgba(0x42000000);
    style.textScale = _textScale;
    return release_notes::toRichText(*_release.notes, style);
}

void UpdateDialogViewModel::setAccentColor(const QColor& color) {
    if (color == _accent)
        return;
    _accent = color;
    Q_EMIT notesChanged();
}

void UpdateDialogViewModel::setTextScale(double scale) {
    // The comparison is approximate, so rounding differences in a binding do not cause the notes
    // to be rendered again.
    if (qFuzzyCompare(scale, _textScale))
        return;
    _textScale = scale;
    Q_EMIT notesChanged();
}

QString UpdateDialogViewModel::phase() const {
    UpdateService* updates = service();
    return updates ? updates->phaseName() : QStringLiteral("idle");
}

QString UpdateDialogViewModel::leftLabel() const {
    // The byte array is a temporary that lives until the end of the full expression, long enough
    // for the lookup. An empty key skips the lookup and gives an empty label.
    return _look.left.isEmpty() ? QString() : qtTrId(_look.left.toUtf8().constData());
}

QString UpdateDialogViewModel::rightLabel() const {
    return _look.right.isEmpty() ? QString() : qtTrId(_look.right.toUtf8().constData());
}

void UpdateDialogViewModel::refresh() {
    UpdateService* updates = service();
    // Without a service the last look stays in place.
    if (!updates)
        return;
    UpdateDialogLook next = UpdateDialogLook::of(updates->phase(), updates->progress(),
                                                 updates->errorText(), updates->errorKind());
    _look = std::move(next);
    Q_EMIT changed();
}

// Closing makes no call on the service, so a running download goes on in the background.
// Cancelling does call it and keeps the dialog open.
bool UpdateDialogViewModel::leftPressed() {
    UpdateService* updates = service();
    if (!updates || _look.left.isEmpty() || !_look.leftEnabled)
        return false;
    if (_look.leftAction == QLatin1String("cancelDownload")) {
        updates->cancelDownload();
        return false;
    }
    return true;
}

bool UpdateDialogViewModel::rightPressed() {
    UpdateService* updates = service();
    if (!updates || _look.right.isEmpty())
        return false;
    const QString action = _look.rightAction;
    Logger& log = AppLogger::general();
    if (action == QLatin1String("start")) {
        fireAndForget(updates->start(_release), log, QStringLiteral("更新失败"));
    } else if (action == QLatin1String("pause")) {
        updates->pause();
    } else if (action == QLatin1String("resume")) {
        fireAndForget(updates->resume(), log, QStringLiteral("更新失败"));
    } else if (action == QLatin1String("retry")) {
        // A retry resets the failed attempt first and then starts again with the same release.
        updates->reset();
        fireAndForget(updates->start(_release), log, QStringLiteral("更新失败"));
    } else if (action == QLatin1String("close")) {
        // Only "close" ends the dialog; after the other actions it stays open and follows the
        // service through refresh.
        return true;
    }
    return false;
}

#include "moc_update_dialog_view_model.cpp"
