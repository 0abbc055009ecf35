#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/update/latest_release.h"
#include "core/update/update_service.h"

class ProviderScope;

// What the update dialog shows for one state of the update service.
struct UpdateDialogLook {
    // The status line; "" for none.
    QString status;
    // "secondary", "accent" or "error".
    QString statusTone;
    bool bar = false;
    bool barIndeterminate = false;
    bool barGrey = false;
    double barValue = 0.0;
    bool spinner = false;
    // Message keys of the buttons; "" for none.
    QString left;
    bool leftEnabled = true;
    // "close" or "cancelDownload".
    QString leftAction;
    QString right;
    // "start", "pause", "resume", "retry" or "close".
    QString rightAction;

    bool operator==(const UpdateDialogLook&) const = default;

    static UpdateDialogLook of(UpdatePhase phase, double progress,
                               const std::optional<QString>& errorText, UpdateErrorKind kind);
    // Whether opening the dialog in this phase resets the service: not while
    // a download runs or is paused, nor while installing.
    static bool resetsOnOpen(UpdatePhase phase);
};

// The update dialog over the app's update service: it resets a finished or
// failed attempt when it opens, then follows the service; its buttons drive
// the service and closing it leaves the service as it is.
class UpdateDialogViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A LatestRelease.
    Q_PROPERTY(QVariant release READ release WRITE setRelease NOTIFY releaseChanged)
    Q_PROPERTY(QString title READ title NOTIFY releaseChanged)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY releaseChanged)
    // The notes as rich text that loads nothing (see release_notes.h).
    Q_PROPERTY(QString notesText READ notesText NOTIFY notesChanged)
    // The theme's accent, for the notes' inline code.
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY notesChanged)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY notesChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY changed)
    Q_PROPERTY(bool barIndeterminate READ barIndeterminate NOTIFY changed)
    Q_PROPERTY(bool barGrey READ barGrey NOTIFY changed)
    Q_PROPERTY(double barValue READ barValue NOTIFY changed)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY changed)
    Q_PROPERTY(QString leftLabel READ leftLabel NOTIFY changed)
    Q_PROPERTY(bool leftEnabled READ leftEnabled NOTIFY changed)
    Q_PROPERTY(QString rightLabel READ rightLabel NOTIFY changed)
public:
    explicit UpdateDialogViewModel(QObject* parent = nullptr);
    UpdateDialogViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~UpdateDialogViewModel() override;

    QVariant release() const { return QVariant::fromValue(_release); }
    void setRelease(const QVariant& release);
    QString title() const;
    bool hasNotes() const { return _release.hasNotes(); }
    QString notesText() const;
    QColor accentColor() const { return _accent; }
    void setAccentColor(const QColor& color);
    double textScale() const { return _textScale; }
    void setTextScale(double scale);

    QString phase() const;
    const UpdateDialogLook& look() const { return _look; }
    QString status() const { return _look.status; }
    QString statusTone() const { return _look.statusTone; }
    bool showsBar() const { return _look.bar; }
    bool barIndeterminate() const { return _look.barIndeterminate; }
    bool barGrey() const { return _look.barGrey; }
    double barValue() const { return _look.barValue; }
    bool showsSpinner() const { return _look.spinner; }
    QString leftLabel() const;
    bool leftEnabled() const { return _look.leftEnabled; }
    QString rightLabel() const;

    // The buttons; true when the dialog should close.
    Q_INVOKABLE bool leftPressed();
    Q_INVOKABLE bool rightPressed();

Q_SIGNALS:
    void releaseChanged();
    void notesChanged();
    void changed();

private:
    void refresh();
    UpdateService* service() const;

    QPointer<ProviderScope> _scope;
    LatestRelease _release;
    QColor _accent;
    double _textScale = 1.0;
    UpdateDialogLook _look;
};
