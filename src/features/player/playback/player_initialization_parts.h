#pragma once

// What the files of the player's initialisation helper share: small helpers
// of the open, the stream and the log lines.

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/domain/playback_info.h"

namespace player_initialization {

inline QString yesNo(bool isLocal) {
    return isLocal ? QStringLiteral("是") : QStringLiteral("否");
}

// The query keys a server token may travel under.
inline bool isTokenKey(QStringView key) {
    for (const char* name : {"api_key", "apikey", "x-emby-token", "accesstoken"}) {
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

inline int defaultPort(const QString& scheme) {
    return scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
}

inline bool sameOrigin(const QUrl& a, const QUrl& b) {
    const QString scheme = a.scheme().toLower();
    return a.isValid() && b.isValid() && !a.host().isEmpty() && scheme == b.scheme().toLower() &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

// The address with every token item of its query left out; everything else
// stays byte for byte.
inline QString withoutToken(const QString& url) {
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

inline QString textOr(const std::optional<QString>& text,
                      const QString& none = QStringLiteral("null")) {
    return text ? *text : none;
}

inline QString numberOr(const std::optional<qint64>& number) {
    return number ? QString::number(*number) : QStringLiteral("null");
}

template <typename T>
QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// Runs `work` now and hands its end to a future that may be awaited more
// than once (its failure included).
template <typename T>
QCoro::Task<> fulfil(QCoro::Task<T> work, std::shared_ptr<QPromise<T>> promise) {
    try {
        T value = co_await std::move(work);
        promise->addResult(std::move(value));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

template <typename T>
QFuture<T> futureOf(QCoro::Task<T> work) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    fulfil<T>(std::move(work), promise);
    return future;
}

template <typename T>
QCoro::Task<T> failing(QString why) {
    throw std::runtime_error(why.toStdString());
    co_return T{};
}

inline std::vector<std::pair<QString, QString>> headerList(const domain::TextMap& map) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [name, value] : map)
        out.emplace_back(name, value);
    return out;
}

inline qint64 wholeSeconds(std::chrono::microseconds d) {
    return d.count() / 1'000'000;
}

}  // namespace player_initialization
