#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <memory>
#include <vector>

#include <QCoro/QCoroFuture>

#include "features/player/engine/player_engine.h"

// The engine's interface without a core: records every request in order,
// answers from a script (a failure per property name, values for reads), and
// lets a test play the engine's reports and messages. With `deferReplies`
// every request waits until the test answers them all.
class FakePlayerEngine : public PlayerEngine {
public:
    struct Call {
        QString kind;  // "write", "command", "open", "read" or "release"
        QString name;
        QString value;
        QStringList arguments;
        EngineOpenOptions options;
    };

    bool native = true;
    bool deferReplies = false;
    QList<Call> calls;
    QHash<QString, EngineStatus> failures;
    // What every open answers when set (else `failures` of its address).
    std::optional<EngineStatus> openFailure;
    QHash<QString, QVariant> values;
    // What commandResult answers, by the command's name.
    QHash<QString, QVariant> commandResults;

    bool isNativeMpv() const override { return native; }

    QCoro::Task<EngineStatus> writeProperty(QString name, QString value) override {
        calls.append({QStringLiteral("write"), name, value, {}, {}});
        QFuture<EngineStatus> answer = reply(failures.value(name));
        co_return co_await answer;
    }
    QCoro::Task<EngineStatus> command(QStringList arguments) override {
        calls.append({QStringLiteral("command"), arguments.value(0), {}, arguments, {}});
        QFuture<EngineStatus> answer = reply({});
        co_return co_await answer;
    }
    QCoro::Task<QVariant> commandResult(QStringList arguments) override {
        calls.append({QStringLiteral("command"), arguments.value(0), {}, arguments, {}});
        co_return commandResults.value(arguments.value(0));
    }
    QCoro::Task<EngineStatus> open(QString url, EngineOpenOptions options) override {
        noteOpen(url, options);
        calls.append({QStringLiteral("open"), url, {}, {}, options});
        QFuture<EngineStatus> answer = reply(openFailure.value_or(failures.value(url)));
        co_return co_await answer;
    }
    QCoro::Task<QVariant> readProperty(QString name, bool) override {
        calls.append({QStringLiteral("read"), name, {}, {}, {}});
        co_return values.value(name);
    }
    QCoro::Task<> release() override {
        calls.append({QStringLiteral("release"), {}, {}, {}, {}});
        Q_EMIT aboutToRelease();
        co_return;
    }

    // The calls of one kind, their names in order.
    QStringList names(const QString& kind) const {
        QStringList out;
        for (const Call& call : calls) {
            if (call.kind == kind)
                out.append(call.name);
        }
        return out;
    }
    QString written(const QString& name) const {
        for (const Call& call : calls) {
            if (call.kind == u"write" && call.name == name)
                return call.value;
        }
        return QString();
    }

    int waitingReplies() const { return int(_waiting.size()); }
    void answerAll() {
        auto waiting = std::move(_waiting);
        _waiting.clear();
        for (auto& [promise, status] : waiting) {
            promise->addResult(status);
            promise->finish();
        }
    }

    // The engine's side.
    using PlayerEngine::reportBuffering;
    using PlayerEngine::reportCompleted;
    using PlayerEngine::reportDuration;
    using PlayerEngine::reportPlaying;
    using PlayerEngine::reportPosition;
    using PlayerEngine::reportTracks;
    void say(const QString& prefix, const QString& level, const QString& text) {
        Q_EMIT logMessage({prefix, level, text});
    }

private:
    QFuture<EngineStatus> reply(const EngineStatus& status) {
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

    std::vector<std::pair<std::shared_ptr<QPromise<EngineStatus>>, EngineStatus>> _waiting;
};
