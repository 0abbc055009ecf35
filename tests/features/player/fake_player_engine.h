#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>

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

    QCoro::Task<EngineStatus> writeProperty(QString name, QString value) override;
    QCoro::Task<EngineStatus> command(QStringList arguments) override;
    QCoro::Task<QVariant> commandResult(QStringList arguments) override;
    QCoro::Task<EngineStatus> open(QString url, EngineOpenOptions options) override;
    QCoro::Task<QVariant> readProperty(QString name, bool) override;
    QCoro::Task<> release() override;

    // The calls of one kind, their names in order.
    QStringList names(const QString& kind) const;
    QString written(const QString& name) const;

    int waitingReplies() const { return int(_waiting.size()); }
    void answerAll();

    // The engine's side.
    using PlayerEngine::reportBuffering;
    using PlayerEngine::reportCompleted;
    using PlayerEngine::reportDuration;
    using PlayerEngine::reportPlaying;
    using PlayerEngine::reportPosition;
    using PlayerEngine::reportTracks;
    void say(const QString& prefix, const QString& level, const QString& text);

private:
    QFuture<EngineStatus> reply(const EngineStatus& status);

    std::vector<std::pair<std::shared_ptr<QPromise<EngineStatus>>, EngineStatus>> _waiting;
};
