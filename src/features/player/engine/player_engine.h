#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>

class Logger;

// The end of one asynchronous engine call: success, or the engine's error
// code (below 0) with its text.
struct EngineStatus {
    int code = 0;
    QString error;

    bool ok() const { return code >= 0; }
    static EngineStatus failure(int code, QString error) { return {code, std::move(error)}; }
};

// What one open of a file or stream carries for that file only.
struct EngineOpenOptions {
    // Where playback starts, in seconds.
    std::optional<double> startSeconds;
    // Sent with every HTTP request of this file ("http-header-fields").
    QList<std::pair<QString, QString>> httpHeaders;
    // Empty: the engine's own ("user-agent").
    QString userAgent;
    // The audio track to start on ("aid"); the engine's choice when absent.
    std::optional<QString> audioTrack;
};

// One open as it was asked for.
struct EngineOpen {
    QString url;
    EngineOpenOptions options;
};

// Why a file ended without keep-open holding it.
enum class EngineEndReason { eof, stop, quit, error, redirect };

struct EngineEndFile {
    EngineEndReason reason = EngineEndReason::eof;
    // The engine's error code when the reason is error.
    int error = 0;
    QString errorText;
};

// One line of the engine's own log.
struct EngineLogMessage {
    QString prefix;
    QString level;
    QString text;
};

// A media engine as the player sees it: it owns one player core, and
// everything it is asked to do is asynchronous (writes, commands, opens and
// the release end in an EngineStatus). What it reports arrives as the change
// signals below; the values are kept, so reading them never asks the core.
//
// The player's logic is tested against a fake of this interface; MpvController
// is the libmpv one.
class PlayerEngine : public QObject {
    Q_OBJECT
    // Not paused ("pause").
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    // Seconds ("time-pos", "duration", "demuxer-cache-time").
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double bufferedPosition READ bufferedPosition NOTIFY bufferedPositionChanged)
    // Waiting for the cache ("paused-for-cache") and its fill level, 0..100
    // ("cache-buffering-state").
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(
        double bufferingPercentage READ bufferingPercentage NOTIFY bufferingPercentageChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    // Held at the end of the file ("eof-reached").
    Q_PROPERTY(bool completed READ isCompleted NOTIFY completedChanged)
    // The engine's track list: one map per track ("id", "type", "lang", ...).
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY tracksChanged)
    Q_PROPERTY(int videoWidth READ videoWidth NOTIFY videoSizeChanged)
    Q_PROPERTY(int videoHeight READ videoHeight NOTIFY videoSizeChanged)
    // The text subtitle line on screen now ("sub-text"); empty without one.
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
public:
    using QObject::QObject;

    // Only the libmpv engine takes the engine options of a player page.
    virtual bool isNativeMpv() const { return false; }

    // Sets one property by its text value.
    virtual QCoro::Task<EngineStatus> writeProperty(QString name, QString value) = 0;
    // Pauses or resumes ("pause") without waiting; an engine gone meanwhile
    // is left alone, and a failure is a warning `what` on `log`.
    static void setPausedLater(QPointer<PlayerEngine> engine, bool paused, Logger& log,
                               QString what);
    // The player's typed calls: every pause, seek and rate change of the
    // page is one of these, so each engine command is built in one place.
    QCoro::Task<EngineStatus> setPaused(bool paused);
    // Seeks to `position` from the start ("seek <seconds> absolute").
    QCoro::Task<EngineStatus> seekTo(std::chrono::microseconds position);
    // The playback rate ("speed").
    QCoro::Task<EngineStatus> setSpeed(double speed);
    // Runs one command with text arguments.
    virtual QCoro::Task<EngineStatus> command(QStringList arguments) = 0;
    // Runs one command and gives what it answers (a map, a list, a value);
    // an invalid value when it failed or answers nothing. This base one only
    // runs the command.
    virtual QCoro::Task<QVariant> commandResult(QStringList arguments);
    // Opens a file, a file:// address or a network address in place of the
    // current one; the status tells whether the engine took the request, the
    // signals tell how the file fares.
    virtual QCoro::Task<EngineStatus> open(QString url, EngineOpenOptions options) = 0;
    // The current value of a property as the engine gives it (a map, a list,
    // a number, a flag or a text; as its own text form when asked), or an
    // invalid value when it has none.
    virtual QCoro::Task<QVariant> readProperty(QString name, bool asText = false) = 0;
    // Ends the core. Everything asked afterwards fails at once.
    virtual QCoro::Task<> release() = 0;

    bool isPlaying() const { return _playing; }
    double position() const { return _position; }
    double duration() const { return _duration; }
    double bufferedPosition() const { return _bufferedPosition; }
    bool isBuffering() const { return _buffering; }
    double bufferingPercentage() const { return _bufferingPercentage; }
    double volume() const { return _volume; }
    bool isCompleted() const { return _completed; }
    const QVariantList& tracks() const { return _tracks; }
    int videoWidth() const { return _videoWidth; }
    int videoHeight() const { return _videoHeight; }
    // The address and options of the latest open asked for; none before the first.
    const std::optional<EngineOpen>& lastOpen() const { return _lastOpen; }
    const QString& subtitleText() const { return _subtitleText; }

Q_SIGNALS:
    void playingChanged(bool playing);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void bufferedPositionChanged(double seconds);
    void bufferingChanged(bool buffering);
    void bufferingPercentageChanged(double percentage);
    void volumeChanged(double volume);
    void completedChanged(bool completed);
    void tracksChanged(const QVariantList& tracks);
    void videoSizeChanged(int width, int height);
    void subtitleTextChanged(const QString& text);

    // A file began to load, was loaded, and (after the load or a seek)
    // playback has its first frame and sound.
    void fileStarted();
    void fileLoaded();
    void playbackRestarted();
    // The file ended and was closed.
    void fileEnded(const EngineEndFile& end);
    void logMessage(const EngineLogMessage& message);
    // The core is about to go: views drop what they hold of it.
    void aboutToRelease();

protected:
    // Each open() keeps what it was asked for first.
    void noteOpen(const QString& url, const EngineOpenOptions& options) {
        _lastOpen = EngineOpen{url, options};
    }
    // The engine's reports, kept and announced when they change.
    void reportPlaying(bool playing);
    void reportPosition(double seconds);
    void reportDuration(double seconds);
    void reportBufferedPosition(double seconds);
    void reportBuffering(bool buffering);
    void reportBufferingPercentage(double percentage);
    void reportVolume(double volume);
    void reportCompleted(bool completed);
    void reportTracks(const QVariantList& tracks);
    void reportVideoSize(int width, int height);
    void reportSubtitleText(const QString& text);

private:
    bool _playing = false;
    double _position = 0;
    double _duration = 0;
    double _bufferedPosition = 0;
    bool _buffering = false;
    double _bufferingPercentage = 0;
    double _volume = 100;
    bool _completed = false;
    QVariantList _tracks;
    int _videoWidth = 0;
    int _videoHeight = 0;
    std::optional<EngineOpen> _lastOpen;
    QString _subtitleText;
};
