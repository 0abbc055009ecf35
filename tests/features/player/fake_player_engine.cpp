/*
 * Records each request in `calls` and answers it from the values the test has scripted. Writes,
 * commands and opens get their status through reply(), which finishes at once or, with
 * `deferReplies`, waits for answerAll(); reads, commandResult and release are answered directly in
 * either case. The status is looked up when the request is made, so a failure must be scripted
 * before it.
 */
#include "fake_player_engine.h"

#include <QCoro/QCoroFuture>

QCoro::Task<EngineStatus> FakePlayerEngine::writeProperty(QString name, QString value) {
    calls.append({QStringLiteral("write"), name, value, {}, {}});
    QFuture<EngineStatus> answer = reply(failures.value(name));
    co_return co_await answer;
}

QCoro::Task<EngineStatus> FakePlayerEngine::command(QStringList arguments) {
    // value(0) gives an empty name for an empty argument list, where indexing would be out of
    // range.
    calls.append({QStringLiteral("command"), arguments.value(0), {}, arguments, {}});
    QFuture<EngineStatus> answer = reply({});
    co_return co_await answer;
}

QCoro::Task<QVariant> FakePlayerEngine::commandResult(QStringList arguments) {
    calls.append({QStringLiteral("command"), arguments.value(0), {}, arguments, {}});
    co_return commandResults.value(arguments.value(0));
}

QCoro::Task<EngineStatus> FakePlayerEngine::open(QString url, EngineOpenOptions options) {
    noteOpen(url, options);
    calls.append({QStringLiteral("open"), url, {}, {}, options});
    // `openFailure` wins over an entry for the address; with neither, the answer is a default
    // EngineStatus.
    QFuture<EngineStatus> answer = reply(openFailure.value_or(failures.value(url)));
    co_return co_await answer;
}

QCoro::Task<QVariant> FakePlayerEngine::readProperty(QString name, bool) {
    calls.append({QStringLiteral("read"), name, {}, {}, {}});
    co_return values.value(name);
}

QCoro::Task<> FakePlayerEngine::release() {
    calls.append({QStringLiteral("release"), {}, {}, {}, {}});
    Q_EMIT aboutToRelease();
    co_return;
}

QStringList FakePlayerEngine::names(const QString& kind) const {
    QStringList out;
    for (const Call& call : calls) {
        if (call.kind == kind)
            out.append(call.name);
    }
    return out;
}

// Returns the first matching write, not the latest: after 10 and then 20 it gives 10. A null
// string means there was none.
QString FakePlayerEngine::written(const QString& name) const {
    for (const Call& call : calls) {
        if (call.kind == u"write" && call.name == name)
            return call.value;
    }
    return QString();
}

void FakePlayerEngine::answerAll() {
    // The list is taken out first because finishing a promise can resume a caller that sends
    // another request, and its reply() would then grow the vector being looped over. Such a new
    // request waits for the next answerAll().
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& [promise, status] : waiting) {
        promise->addResult(status);
        promise->finish();
    }
}

void FakePlayerEngine::say(const QString& prefix, const QString& level, const QString& text) {
    Q_EMIT logMessage({prefix, level, text});
}

QFuture<EngineStatus> FakePlayerEngine::reply(const EngineStatus& status) {
    auto promise = std::make_shared<QPromise<EngineStatus>>();
    promise->start();
    QFuture<EngineStatus> future = promise->future();
    if (deferReplies) {
        _waiting.emplace_back(promise, status);
    } else {
        promise->addResult(status);
        promise->finish();
    }
    return future;
}
