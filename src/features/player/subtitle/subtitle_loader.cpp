/*
 * Turns an external subtitle stream into a track the engine can open. loadExternal() sorts by
 * codec: text gets a token-free server address and no download, PGS goes through loadBitmap() and
 * downloadSup() to a local file, and other bitmap codecs throw. Both paths end in trackFor(),
 * which names the track. The options' callbacks are asked at each load, so the server, source and
 * credentials are those of the moment. Once a download has been awaited, the coroutines use only
 * their own locals and the class logger, because the loader may be gone.
 */
#include "subtitle_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <stdexcept>

#include <QCoro/QCoroSignal>

#include "core/utils/clock.h"
#include "features/player/engine/player_cache_folder.h"
#include "features/player/playback/player_initialization_helper.h"

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

QString lowerCodec(const domain::MediaStream& stream) {
    return stream.codec.toLower();
}

}  // namespace

SubtitleLoader::SubtitleLoader(Options options)
    : LogMixin(QStringLiteral("SubtitleLoader")), _options(std::move(options)) {}

bool SubtitleLoader::isBitmapSubtitle(const domain::MediaStream& stream) {
    const QString codec = lowerCodec(stream);
    return codec == u"pgssub" || codec == u"pgs" || codec == u"dvdsub" || codec == u"vobsub" ||
           codec == u"dvbsub";
}

bool SubtitleLoader::isPgsSubtitle(const domain::MediaStream& stream) {
    const QString codec = lowerCodec(stream);
    return codec == u"pgssub" || codec == u"pgs";
}

// PGS is the one bitmap family with a download path here, so "dvdsub" is refused and "pgssub" is
// not.
bool SubtitleLoader::isUnsupportedExternal(const domain::MediaStream& stream) {
    return isBitmapSubtitle(stream) && !isPgsSubtitle(stream);
}

// Falls back to "srt" for every codec not named here, so "subrip" gives "srt" and "SSA" gives
// "ass"; a PGS name comes back as itself in lower case.
QString SubtitleLoader::selectFormat(const QString& codec) {
    const QString c = codec.toLower();
    if (c == u"pgssub" || c == u"pgs")
        return c;
    if (c == u"ass" || c == u"ssa")
        return QStringLiteral("ass");
    if (c == u"webvtt" || c == u"vtt")
        return QStringLiteral("vtt");
    return QStringLiteral("srt");
}

QString SubtitleLoader::withoutToken(const QString& url) {
    return PlayerInitializationHelper::engineStream(url, QString(), std::nullopt, {}).url;
}

// The title falls from display title to language to "External", skipping empty strings, so it is
// never empty.
EngineSubtitleTrack SubtitleLoader::trackFor(const domain::MediaStream& stream, QString address) {
    EngineSubtitleTrack track;
    track.address = std::move(address);
    if (stream.displayTitle && !stream.displayTitle->isEmpty())
        track.title = *stream.displayTitle;
    else if (stream.language && !stream.language->isEmpty())
        track.title = *stream.language;
    else
        track.title = QStringLiteral("External");
    track.language = stream.language;
    return track;
}

QString SubtitleLoader::supFolder() const {
    if (!_options.supFolder.isEmpty())
        return _options.supFolder;
    return PlayerCacheFolder::forThisProcess();
}

QCoro::Task<EngineSubtitleTrack> SubtitleLoader::loadExternal(domain::MediaStream stream) {
    // The class logger outlives this loader, which may go while a download
    // is on its way.
    Logger& log = logger();
    try {
        std::shared_ptr<MediaServer> server = _options.server ? _options.server() : nullptr;
        if (!server)
            throw std::runtime_error("no media server");
        const QString sourceId = _options.mediaSourceId();
        if (isUnsupportedExternal(stream)) {
            throw std::runtime_error(
                QStringLiteral("unsupported bitmap codec %1").arg(stream.codec).toStdString());
        }
        if (isPgsSubtitle(stream)) {
            const QString url = server->getSubtitleStreamUrl(
                _options.itemId, sourceId, int(stream.index), QStringLiteral("pgssub"));
            auto bitmap = loadBitmap(stream, url);
            EngineSubtitleTrack track = co_await std::move(bitmap);
            co_return track;
        }
        const QString format = selectFormat(stream.codec);
        // The engine reads the address with the open's own headers, which
        // carry the token; neither the address nor the log holds it.
        const QString url = withoutToken(
            server->getSubtitleStreamUrl(_options.itemId, sourceId, int(stream.index), format));
        logInfo(QStringLiteral("加载外挂字幕: url=") + url + QStringLiteral(", format=") + format);
        co_return trackFor(stream, url);
    } catch (const std::exception& error) {
        log.warning(QStringLiteral("外挂字幕构造失败: ") + QString::fromUtf8(error.what()));
        throw;
    }
}

QCoro::Task<EngineSubtitleTrack> SubtitleLoader::loadBitmap(domain::MediaStream stream,
                                                            QString url) {
    Logger& log = logger();
    // The token leaves the address before it is logged or requested; downloadSup() can send it as
    // a header instead.
    const QString plain = withoutToken(url);
    log.info(QStringLiteral("下载位图字幕: url=") + plain + QStringLiteral(", format=pgssub"));
    auto download = downloadSup(plain);
    const QString path = co_await std::move(download);
    log.info(QStringLiteral("位图字幕已写入临时文件: ") + path);
    co_return trackFor(stream, QUrl::fromLocalFile(path).toString());
}

// Deletes each ".sup" file in the folder, trying all of them before reporting the failures in one
// warning. Nothing is thrown to the caller, so a file that cannot be deleted does not stop the new
// download.
void SubtitleLoader::sweepOldSup(const QString& folder) const {
    try {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        QStringList failed;
        for (const QFileInfo& entry : entries) {
            if (entry.filePath().endsWith(QLatin1String(".sup")) &&
                !QFile::remove(entry.filePath()))
                failed.append(entry.fileName());
        }
        if (!failed.isEmpty())
            throw std::runtime_error(
                QStringLiteral("cannot delete %1").arg(failed.join(u", ")).toStdString());
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("清理旧位图字幕失败: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<QString> SubtitleLoader::downloadSup(QString url) {
    const QString folder = supFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw std::runtime_error("no temporary folder for subtitles");
    // Sweeping comes before the new file is created, or it would delete that one too.
    sweepOldSup(folder);
    Clock& clock = _options.clock ? *_options.clock : Clock::system();
    const QString path =
        QDir(folder).filePath(QStringLiteral("sub_%1.sup").arg(clock.microsecondsSinceEpoch()));

    QNetworkRequest request{QUrl(url)};
    const SubtitleCredentials credentials =
        _options.credentials ? _options.credentials() : SubtitleCredentials{};
    // The token is sent only if the address has the origin of the credentials, and redirects are
    // then held to the same origin so that the header does not travel elsewhere. Without it,
    // redirects may change host but not drop from https to http.
    if (credentials.accessToken && !credentials.accessToken->isEmpty() &&
        sameOrigin(QUrl(url), QUrl(credentials.origin))) {
        request.setRawHeader("X-Emby-Token", credentials.accessToken->toUtf8());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
    } else {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw std::runtime_error(QString(QStringLiteral("cannot write ") + path).toStdString());
    QNetworkAccessManager network;
    // Declared after the manager, so the reply is destroyed first.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // The body goes to disk as it arrives, never whole into memory.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [file, r = reply.get()] { file->write(r->readAll()); });
    // Awaiting a signal that was already emitted would never resume, hence the check.
    if (!reply->isFinished()) {
        auto finished = qCoro(reply.get(), &QNetworkReply::finished);
        co_await std::move(finished);
    }
    // Takes what arrived after the last readyRead; closing then flushes the file before its path
    // is handed on.
    file->write(reply->readAll());
    file->close();
    // The status is 0 when no HTTP answer came, so the network error is tested as well.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        throw std::runtime_error(QStringLiteral("download failed (HTTP %1): %2")
                                     .arg(status)
                                     .arg(reply->errorString())
                                     .toStdString());
    }
    co_return path;
}
