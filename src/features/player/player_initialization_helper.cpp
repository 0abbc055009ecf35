#include "features/player/player_initialization_helper.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <exception>
#include <vector>

#include "core/media_storage/scraper/file_name_parser.h"
#include "platform/processors.h"

namespace {

QString yesNo(bool isLocal) {
    return isLocal ? QStringLiteral("是") : QStringLiteral("否");
}

// The query keys a server token may travel under.
bool isTokenKey(QStringView key) {
    for (const char* name : {"api_key", "apikey", "x-emby-token", "accesstoken"}) {
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int defaultPort(const QString& scheme) {
    return scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const QString scheme = a.scheme().toLower();
    return a.isValid() && b.isValid() && !a.host().isEmpty() && scheme == b.scheme().toLower() &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

// The address with every token item of its query left out; everything else
// stays byte for byte.
QString withoutToken(const QString& url) {
    const qsizetype question = url.indexOf(QLatin1Char('?'));
    if (question < 0)
        return url;
    const qsizetype hash = url.indexOf(QLatin1Char('#'), question);
    const QString query = url.mid(question + 1, hash < 0 ? -1 : hash - question - 1);
    QStringList kept;
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const QString key =
            QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8());
        if (!item.isEmpty() && !isTokenKey(key))
            kept.append(item);
    }
    QString out = url.left(question);
    if (!kept.isEmpty())
        out += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    if (hash >= 0)
        out += url.mid(hash);
    return out;
}

}  // namespace

PlayerInitializationHelper::PlayerInitializationHelper(PlayerEngine& engine, Options options)
    : LogMixin(QStringLiteral("PlayerInitializationHelper")),
      _engine(&engine),
      _options(std::move(options)) {}

int PlayerInitializationHelper::decoderThreadCount() const {
    const std::optional<int> count =
        _options.processorCount ? _options.processorCount() : platform::processorCount();
    return count && *count > 0 ? *count : kFallbackThreads;
}

BufferConfig PlayerInitializationHelper::localOptionSet(int threads) {
    const QString n = QString::number(threads);
    return {
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("no")},
        {QStringLiteral("cache-pause"), QStringLiteral("no")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("33554432")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("16777216")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("10")},
        {QStringLiteral("demuxer-seekable-cache"), QStringLiteral("yes")},
        {QStringLiteral("demuxer-lavf-probesize"), QStringLiteral("104857600")},
        {QStringLiteral("demuxer-lavf-analyzeduration"), QStringLiteral("10")},
        {QStringLiteral("stream-buffer-size"), QStringLiteral("4194304")},
        {QStringLiteral("hr-seek-framedrop"), QStringLiteral("yes")},
        {QStringLiteral("vd-lavc-threads"), n},
        {QStringLiteral("ad-lavc-threads"), n},
    };
}

BufferConfig PlayerInitializationHelper::networkOptionSet(BufferMode mode, int threads) {
    const QString n = QString::number(threads);
    BufferConfig set{
        {QStringLiteral("network-timeout"), QStringLiteral("30")},
        {QStringLiteral("reconnect"), QStringLiteral("1")},
        {QStringLiteral("reconnect-times"), QStringLiteral("5")},
        {QStringLiteral("reconnect-delay"), QStringLiteral("2000")},
    };
    for (const auto& option : PlaybackSettingsStore::getBufferConfig(mode))
        set.push_back(option);
    const BufferConfig rest{
        {QStringLiteral("stream-buffer-size"), QStringLiteral("33554432")},
        {QStringLiteral("demuxer-thread"), QStringLiteral("yes")},
        {QStringLiteral("vd-lavc-threads"), n},
        {QStringLiteral("ad-lavc-threads"), n},
        {QStringLiteral("demuxer-lavf-probesize"), QStringLiteral("104857600")},
        {QStringLiteral("demuxer-lavf-analyzeduration"), QStringLiteral("10")},
        {QStringLiteral("cache-pause"), QStringLiteral("no")},
        {QStringLiteral("hls-allow-cache"), QStringLiteral("yes")},
        {QStringLiteral("tcp-nodelay"), QStringLiteral("yes")},
        {QStringLiteral("http-keepalive"), QStringLiteral("yes")},
        {QStringLiteral("http-timeout"), QStringLiteral("30")},
    };
    set.insert(set.end(), rest.begin(), rest.end());
    return set;
}

QCoro::Task<> PlayerInitializationHelper::configurePlayerNetwork(bool isLocal) {
    if (!_engine || !_engine->isNativeMpv())
        co_return;
    // Nothing of this object is touched after the first wait: the page may
    // go while the engine answers. The logger is process-wide.
    Logger& log = logger();
    try {
        const int threads = decoderThreadCount();
        const BufferConfig set =
            isLocal
                ? localOptionSet(threads)
                : networkOptionSet(
                      _options.bufferMode ? _options.bufferMode() : BufferMode::balanced, threads);
        log.info(QStringLiteral("播放器参数: 本地=") + yesNo(isLocal) +
                 QStringLiteral(", vd-lavc-threads=") + QString::number(threads));
        // All at once: every write is queued before the first reply is awaited.
        std::vector<QCoro::Task<EngineStatus>> writes;
        writes.reserve(set.size());
        for (const auto& [name, value] : set)
            writes.push_back(_engine->writeProperty(name, value));
        QStringList failed;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const EngineStatus status = co_await std::move(writes[i]);
            if (!status.ok()) {
                log.warning(QStringLiteral("播放器参数 ") + set[i].first +
                            QStringLiteral(" 设置失败: ") + status.error);
                failed.append(set[i].first);
            }
        }
        if (failed.isEmpty()) {
            log.info(QStringLiteral("播放器参数配置完成（本地=") + yesNo(isLocal) +
                     QStringLiteral("）"));
        } else {
            log.warning(QStringLiteral("播放器网络参数 ") + QString::number(failed.size()) +
                        QLatin1Char('/') + QString::number(set.size()) +
                        QStringLiteral(" 个失败: ") + failed.join(QStringLiteral(", ")));
        }
    } catch (const std::exception& e) {
        log.warning(QStringLiteral("播放器网络参数配置异常: ") + QString::fromUtf8(e.what()));
    }
}

QString PlayerInitializationHelper::localContainer(const QString& path) {
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype separator =
        std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
    if (separator < 0 || dot < 0 || dot < separator)
        return QStringLiteral("mkv");
    const QString extension = p.mid(dot + 1).toLower();
    return extension.size() >= 1 && extension.size() <= 5 ? extension : QStringLiteral("mkv");
}

bool PlayerInitializationHelper::isLocalMediaUrl(const QString& url) {
    const qsizetype at = url.indexOf(QLatin1String("://"));
    if (at < 0)
        return true;
    const QString scheme = url.left(at);
    if (scheme == u"file")
        return true;
    if (scheme == u"http" || scheme == u"https") {
        const QUrl parsed(url);
        const QString host = parsed.isValid() ? parsed.host() : QString();
        return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
    }
    return false;
}

domain::MediaItem PlayerInitializationHelper::buildLocalMediaItem(const QString& path) {
    QString candidate;
    const QUrl url(path);
    if (url.isValid() && url.scheme() == u"http")
        candidate = QUrlQuery(url).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    if (candidate.isEmpty()) {
        const qsizetype separator =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        candidate = path.mid(separator + 1);
    }
    const ScrapedMediaInfo parsed = FileNameParser::parse(candidate);
    const QString name = parsed.title && !parsed.title->isEmpty() ? *parsed.title : candidate;
    domain::MediaType type = domain::MediaType::video;
    if (parsed.type == domain::MediaType::episode && parsed.episode)
        type = domain::MediaType::episode;
    else if (parsed.type == domain::MediaType::movie)
        type = domain::MediaType::movie;

    domain::MediaItem item;
    item.id = path;
    item.name = name;
    item.type = type;
    if (type == domain::MediaType::episode)
        item.seriesName = name;
    if (parsed.episode)
        item.indexNumber = *parsed.episode;
    if (parsed.season)
        item.parentIndexNumber = *parsed.season;
    if (parsed.year)
        item.productionYear = *parsed.year;
    item.isPlayed = false;
    item.isFavorite = false;
    item.serverId = QStringLiteral("local");
    item.path = path;
    return item;
}

domain::PlaybackInfo PlayerInitializationHelper::buildLocalPlaybackInfo(const QString& path) {
    domain::MediaSource source;
    source.id = path;
    source.path = path;
    source.protocol = QStringLiteral("File");
    source.container = localContainer(path);
    const QFileInfo file(path);
    if (file.isFile())
        source.size = file.size();
    source.supportsDirectPlay = true;
    domain::PlaybackInfo info;
    info.mediaSources.append(source);
    return info;
}

EngineStream PlayerInitializationHelper::engineStream(
    const QString& url, const QString& clientBaseUrl, const std::optional<QString>& accessToken,
    const std::vector<std::pair<QString, QString>>& headers) {
    EngineStream stream;
    stream.url = withoutToken(url);
    for (const auto& [name, value] : headers) {
        if (name.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            stream.options.userAgent = value;
        else if (name.compare(QLatin1String("X-Emby-Token"), Qt::CaseInsensitive) != 0)
            stream.options.httpHeaders.append({name, value});
    }
    if (accessToken && !accessToken->isEmpty() && sameOrigin(QUrl(stream.url), QUrl(clientBaseUrl)))
        stream.options.httpHeaders.append({QStringLiteral("X-Emby-Token"), *accessToken});
    return stream;
}
