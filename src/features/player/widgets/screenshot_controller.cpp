/*
 * Captures the current video frame, keeps it as PNG bytes and offers it in a timed popup for
 * copying or saving. takeScreenshot fills _imageBytes, which imageSource, copyToClipboard and
 * saveScreenshot then read; hiding the popup leaves the bytes in place. The capture and the save
 * suspend while they wait, so after each wait they check that the object still exists and is not
 * disposed before touching members. The take, copy and save methods start the same tasks without
 * waiting for them.
 */
#include "features/player/widgets/screenshot_controller.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include "core/settings/playback_settings_store.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "platform/clipboard_service.h"
#include "platform/folder_picker.h"
#include "shared/widgets/toast_queue.h"

ScreenshotController::ScreenshotController(PlayerEngine& engine, Options options, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("Player")),
      _engine(&engine),
      _options(std::move(options)) {
    // The clock has to be settled first, because the popup timer is created from it below.
    if (!_options.clock)
        _options.clock = &Clock::system();
    if (!_options.toasts)
        _options.toasts = &ToastQueue::instance();
    _popupTimer = _options.clock->createTimer();
    connect(_popupTimer.get(), &Timer::timeout, this, [this] {
        // Keeps a timeout from changing the state or signalling once dispose() has run.
        if (_disposed)
            return;
        _popupVisible = false;
        Q_EMIT changed();
    });
}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the complete type.
ScreenshotController::~ScreenshotController() = default;

// Stricter than _disposed alone: the page must be alive too. It guards the toasts and the folder
// picker, whereas the picture and popup state depend on _disposed.
bool ScreenshotController::mounted() const {
    return !_disposed && _options.lifetime.alive();
}

AppLocalizations ScreenshotController::texts() const {
    return _options.localizations ? _options.localizations() : AppLocalizations::english();
}

QString ScreenshotController::imageSource() const {
    if (!_imageBytes)
        return QString();
    // The base64 text is rebuilt on every read and is about a third longer than the PNG: 300 bytes
    // become 400 characters.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(_imageBytes->toBase64());
}

QImage ScreenshotController::imageFromRawFrame(const QVariant& frame) {
    const QVariantMap map = frame.toMap();
    const int width = map.value(QStringLiteral("w")).toInt();
    const int height = map.value(QStringLiteral("h")).toInt();
    const qsizetype stride = map.value(QStringLiteral("stride")).toLongLong();
    const QString format = map.value(QStringLiteral("format")).toString();
    const QByteArray data = map.value(QStringLiteral("data")).toByteArray();
    // The buffer must hold every row in full: height 1080 at stride 7680 needs 8294400 bytes. A
    // missing map key reads as 0 or empty and is rejected here too.
    if (width <= 0 || height <= 0 || stride <= 0 || data.size() < stride * height)
        return QImage();
    // An unknown format name leaves this invalid and ends in a null image. The formats with alpha
    // are read as premultiplied.
    QImage::Format qt = QImage::Format_Invalid;
    int bytesPerPixel = 4;
    if (format == u"bgr0")
        qt = QImage::Format_RGB32;
    else if (format == u"bgra")
        qt = QImage::Format_ARGB32_Premultiplied;
    else if (format == u"rgba")
        qt = QImage::Format_RGBA8888_Premultiplied;
    else if (format == u"rgb0")
        qt = QImage::Format_RGBX8888;
    else if (format == u"rgba64") {
        qt = QImage::Format_RGBA64_Premultiplied;
        bytesPerPixel = 8;
    }
    // Rows may be padded but not shorter than their pixels: 1920 pixels need a stride of at least
    // 7680, or 15360 for rgba64.
    if (qt == QImage::Format_Invalid || stride < qsizetype(width) * bytesPerPixel)
        return QImage();
    // This image only borrows the bytes of `data`, which go away on return; copy() gives the
    // caller an image that owns its pixels.
    const QImage view(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, qt);
    return view.copy();
}

QString ScreenshotController::stamp(qint64 microsecondsSinceEpoch) {
    const qint64 ms = microsecondsSinceEpoch / 1000;
    const int extra = int(microsecondsSinceEpoch % 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Three padded digits follow the milliseconds directly: .678 with 9 extra microseconds becomes
    // .678009. Without the padding it would read as .6789.
    if (extra != 0)
        text += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    text.replace(u':', u'-');
    text.replace(u'.', u'-');
    return text;
}

QString ScreenshotController::sanitisedPrefix(const std::optional<QString>& prefix) {
    QString out = prefix && !prefix->isEmpty() ? *prefix : QStringLiteral("screenshot");
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : out) {
        // Each forbidden or control character is replaced one for one, so "a/b:c" becomes "a_b_c".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            c = u'_';
    }
    return out;
}

QCoro::Task<> ScreenshotController::takeScreenshot() {
    // The object can be destroyed while the engine answers; this pointer then turns null, whereas
    // `this` would dangle.
    QPointer<ScreenshotController> self(this);
    QPointer<PlayerEngine> engine = _engine;
    if (!engine || _disposed)
        co_return;
    QVariant frame;
    try {
        auto request =
            engine->commandResult({QStringLiteral("screenshot-raw"), QStringLiteral("video")});
        frame = co_await std::move(request);
    } catch (const std::exception& error) {
        // This check comes before any member is used, the logger included.
        if (!self || self->_disposed)
            co_return;
        logWarning(QStringLiteral("截图失败: ") + QString::fromUtf8(error.what()));
        if (mounted())
            _options.toasts->showWarning(texts().screenshotFailed());
        co_return;
    }
    if (!self || self->_disposed)
        co_return;
    const QImage image = imageFromRawFrame(frame);
    QByteArray png;
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            png.clear();
    }
    if (png.isEmpty()) {
        // An empty answer only shows the toast; the log line is for a frame that arrived but could
        // not be converted.
        if (!frame.isNull() && frame.isValid())
            logWarning(QStringLiteral("截图失败: ") +
                       QStringLiteral("the engine's frame could not be read"));
        if (mounted())
            _options.toasts->showWarning(texts().screenshotFailed());
        co_return;
    }
    // Stops the countdown of an earlier picture, which could otherwise hide the new one too soon.
    // The bytes and the flag are set before changed(), because bindings read them again on that
    // signal.
    _popupTimer->stop();
    _imageBytes = png;
    _popupVisible = true;
    logInfo(QStringLiteral("截图成功: ") + QString::number(png.size()) + QStringLiteral(" 字节"));
    Q_EMIT changed();
    _popupTimer->start(kPopupDuration);
}

void ScreenshotController::hidePopup() {
    _popupTimer->stop();
    _popupVisible = false;
    Q_EMIT changed();
}

QCoro::Task<> ScreenshotController::copyToClipboard() {
    if (!_imageBytes || _disposed)
        co_return;
    // Having no clipboard service counts as a failed copy, so the user still gets the warning.
    const bool copied = _options.clipboard && _options.clipboard->setImage(*_imageBytes);
    if (!copied) {
        if (mounted())
            _options.toasts->showWarning(texts().screenshotCopyFailed());
        co_return;
    }
    logInfo(QStringLiteral("截图已复制到剪贴板"));
    hidePopup();
    if (mounted())
        _options.toasts->showSuccess(texts().screenshotCopiedToClipboard());
}

QCoro::Task<> ScreenshotController::saveScreenshot(std::optional<QString> namePrefix) {
    QPointer<ScreenshotController> self(this);
    if (!_imageBytes || _disposed || !_options.folderPicker || !_options.settings)
        co_return;
    std::optional<QString> start = _options.settings->getLastScreenshotDirectory();
    // A remembered folder that no longer exists is dropped, and the picker opens without a start
    // folder.
    if (start && (start->isEmpty() || !QFileInfo(*start).isDir()))
        start.reset();
    if (!mounted())
        co_return;
    auto picking = _options.folderPicker->pickFolder(texts().screenshotSelectDirectory(), start);
    const std::optional<QString> folder = co_await std::move(picking);
    // A cancelled picker ends quietly: the popup stays as it is and no toast appears.
    if (!self || self->_disposed || !folder || folder->isEmpty())
        co_return;
    // Stored before the write, so the choice is remembered even if writing fails.
    _options.settings->setLastScreenshotDirectory(*folder);
    const QString fileName = sanitisedPrefix(namePrefix) + u'_' +
                             stamp(_options.clock->microsecondsSinceEpoch()) +
                             QStringLiteral(".png");
    QFile file(QDir(*folder).filePath(fileName));
    // The size comparison catches a partial write, and flush() brings out errors of buffered data
    // before success is reported.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(*_imageBytes) == _imageBytes->size() && file.flush();
    if (!written) {
        // The error text is read before close(), which can reset it.
        logWarning(QStringLiteral("保存截图失败: ") + file.errorString());
        file.close();
        if (mounted())
            _options.toasts->showError(texts().screenshotSaveFailed());
        co_return;
    }
    file.close();
    hidePopup();
    logInfo(QStringLiteral("截图已保存: ") + fileName);
    if (mounted())
        _options.toasts->showSuccess(texts().screenshotSaved(), fileName);
}

void ScreenshotController::dismissPopup() {
    hidePopup();
}

// Leaves the object in place and emits nothing. A task still waiting sees _disposed when it
// resumes and stops.
void ScreenshotController::dispose() {
    _popupTimer->stop();
    _disposed = true;
}

void ScreenshotController::take() {
    fireAndForget(takeScreenshot(), logger(), QStringLiteral("截图失败: "), LogLevel::Warning);
}

void ScreenshotController::copy() {
    fireAndForget(copyToClipboard(), logger(), QStringLiteral("复制截图到剪贴板失败: "),
                  LogLevel::Warning);
}

void ScreenshotController::save(const QString& namePrefix) {
    std::optional<QString> prefix;
    // An empty name from QML becomes "no prefix", for which sanitisedPrefix uses "screenshot".
    if (!namePrefix.isEmpty())
        prefix = namePrefix;
    fireAndForget(saveScreenshot(prefix), logger(), QStringLiteral("保存截图失败: "),
                  LogLevel::Warning);
}

#include "moc_screenshot_controller.cpp"
