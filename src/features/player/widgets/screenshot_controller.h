#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"
#include "core/utils/app_localizations.h"
#include "features/player/engine/player_engine.h"
#include "features/player/playback/player_page_lifetime.h"

class ClipboardService;
class Clock;
class FolderPicker;
class PlaybackSettingsStore;
class Timer;
class ToastQueue;

// The player's still pictures: takes the video's current frame (without
// subtitles) as a PNG, keeps it for the screenshot popup, which it shows for
// 8 seconds, and on request puts it on the clipboard or saves it into a
// folder the user picks.
class ScreenshotController : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(bool isPopupVisible READ isPopupVisible NOTIFY changed)
    // The last picture as a data: address, for the popup's image.
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kPopupDuration{8000};

    struct Options {
        Clock* clock = nullptr;
        PlaybackSettingsStore* settings = nullptr;
        FolderPicker* folderPicker = nullptr;
        ClipboardService* clipboard = nullptr;
        // The process's queue when unset.
        ToastQueue* toasts = nullptr;
        std::function<AppLocalizations()> localizations;
        // The page is still there: toasts and the picker only then.
        PlayerPageLifetime lifetime;
    };

    ScreenshotController(PlayerEngine& engine, Options options, QObject* parent = nullptr);
    ~ScreenshotController() override;

    QCoro::Task<> takeScreenshot();
    QCoro::Task<> copyToClipboard();
    QCoro::Task<> saveScreenshot(std::optional<QString> namePrefix);
    Q_INVOKABLE void dismissPopup();
    void dispose();

    // From QML: the same, not awaited.
    Q_INVOKABLE void take();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void save(const QString& namePrefix);

    const std::optional<QByteArray>& imageBytes() const { return _imageBytes; }
    bool isPopupVisible() const { return _popupVisible; }
    QString imageSource() const;

    // The engine's raw frame ("w", "h", "stride", "format", "data") as an
    // image; a null image when it is none.
    static QImage imageFromRawFrame(const QVariant& frame);
    // The local time as ISO 8601 with ":" and "." turned into "-", to the
    // millisecond, or the microsecond when it has one.
    static QString stamp(qint64 microsecondsSinceEpoch);
    // A file-name prefix with every character a file name cannot hold on
    // any desktop system turned into "_"; "screenshot" when there is none.
    static QString sanitisedPrefix(const std::optional<QString>& prefix);

Q_SIGNALS:
    void changed();

private:
    bool mounted() const;
    AppLocalizations texts() const;
    void hidePopup();

    QPointer<PlayerEngine> _engine;
    Options _options;
    std::optional<QByteArray> _imageBytes;
    bool _popupVisible = false;
    bool _disposed = false;
    std::unique_ptr<Timer> _popupTimer;
};
