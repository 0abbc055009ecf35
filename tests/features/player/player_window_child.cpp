// A stand-in player window for the launcher's tests. Started the way the
// launcher starts the program, it reads its record and token as a player
// window does, writes what it got to $ZIRV_CHILD_REPORT, prints log lines
// (coloured, with secrets, and blank ones), tells its parent's host channel
// that it finished, and ends after $ZIRV_CHILD_SLEEP_MS or once the file
// $ZIRV_CHILD_WAIT_FOR exists, with the code $ZIRV_CHILD_EXIT_CODE.
//
// With $ZIRV_CHILD_FINISH set it is a player window with a window and a log
// file instead: once $ZIRV_CHILD_WAIT_FOR exists it logs a last line and
// ends itself with PlayerLauncher::finishDesktopPlayer; the process dies the
// moment its window closes, without any clean-up of its own, so only what
// finishDesktopPlayer flushed is in its log file.
//
// With $ZIRV_CHILD_ENGINE_CLIP set it plays that clip on a libmpv engine
// with null outputs, reports its engine's cache folder and that folder's
// permissions while it plays, and ends normally.
//
// With $ZIRV_CHILD_REMOTE_PLAYER set it is a player window of a server item:
// a player page over a libmpv engine with null outputs plays its record's
// item, its bus fed from the remote-control channel its environment names;
// it logs to its standard output (its parent's log), reports its channel's
// state to $ZIRV_CHILD_REPORT once connected and playing, and leaves the page and ends
// once $ZIRV_CHILD_WAIT_FOR exists.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"
#include "features/player/engine/mpv_controller.h"
#include "features/player/engine/player_cache_folder.h"
#include "features/player/page/player_page_view_model.h"
#include "features/player/launch/player_launcher.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/launch/player_remote_channel.h"
#include "shared/ui/window_facility.h"

namespace {

void print(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

void writeReport(const QJsonObject& report) {
    QFile file(qEnvironmentVariable("ZIRV_CHILD_REPORT"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

void waitForRelease() {
    const QString waitFor = qEnvironmentVariable("ZIRV_CHILD_WAIT_FOR");
    for (int i = 0; i < 6000 && !waitFor.isEmpty() && !QFile::exists(waitFor); ++i)
        QThread::msleep(10);
}

int finishAsAPlayerWindow(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ZirvPaths::init().ensureDirs();
    AppLogger::init();
    QQuickWindow window;
    WindowFacility::instance().prepare(window, {});
    WindowFacility::instance().showAndFocus();
    // Nothing after the window: no destructors, no flush at exit.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, [] { std::_Exit(0); });
    writeReport({{QStringLiteral("logFile"), AppLogger::getLogFilePath().value_or(QString())}});
    QTimer::singleShot(0, [] {
        waitForRelease();
        AppLogger::player().info(QStringLiteral("the last line before the end"));
        PlayerLauncher::finishDesktopPlayer();
    });
    app.exec();
    return 3;  // the window did not close
}

int playAClip(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ZirvPaths::init().ensureDirs();
    MpvController::Options options;
    options.extraOptions = {{QStringLiteral("vo"), QStringLiteral("null")},
                            {QStringLiteral("ao"), QStringLiteral("null")}};
    MpvController engine(options);
    QEventLoop loop;
    QObject::connect(&engine, &PlayerEngine::playbackRestarted, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    bool playing = false;
    QObject::connect(&engine, &PlayerEngine::playbackRestarted, [&playing] { playing = true; });
    auto opening = engine.open(qEnvironmentVariable("ZIRV_CHILD_ENGINE_CLIP"), {});
    loop.exec();
    const QString folder = PlayerCacheFolder::forThisProcess();
    writeReport(
        {{QStringLiteral("cacheFolder"), folder},
         {QStringLiteral("permissions"), QString::number(int(QFileInfo(folder).permissions()), 16)},
         {QStringLiteral("playing"), playing}});
    return playing ? 0 : 4;
}

int playRemoteControlled(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ZirvPaths::init().ensureDirs();
    AppLogger::init();
    QVariantMap record =
        PlayerLauncher::getDesktopProcessParams(app.arguments().mid(1)).value_or(QVariantMap());
    PlayerLauncher::readAccessTokenFromStandardInput(record);
    // The settings of this window's data folder, as start-up opens them.
    std::shared_ptr<ZirvConfig> config = ZirvConfig::openInDataFolder();
    auto scope = std::make_unique<ProviderScope>(
        std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(config)});
    PlayerRemoteReceiver receiver(scope->read(remoteCommandBusProvider));
    const bool named = receiver.connectFromEnvironment();
    PlayerPageAssembly::Options options;
    options.playerWindow = true;
    options.makeEngine = [] {
        MpvController::Options engine;
        engine.extraOptions = {{QStringLiteral("vo"), QStringLiteral("null")},
                               {QStringLiteral("ao"), QStringLiteral("null")}};
        return std::make_unique<MpvController>(engine);
    };
    auto page = std::make_unique<PlayerPageAssembly>(
        *scope, PlayerPageViewModel::requestFromRecord(record), std::move(options));
    page->start();

    QTimer poll;
    bool reported = false;
    bool leaving = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        // Reported once the channel is up and the first frames have played,
        // so a command the test sends next finds a playing page.
        PlayerEngine* engine = page->engine();
        if (!reported && receiver.isConnected() && engine && engine->position() > 0) {
            reported = true;
            writeReport({{QStringLiteral("named"), named},
                         {QStringLiteral("connected"), true},
                         {QStringLiteral("position"), engine->position()}});
        }
        const QString waitFor = qEnvironmentVariable("ZIRV_CHILD_WAIT_FOR");
        if (leaving || waitFor.isEmpty() || !QFile::exists(waitFor))
            return;
        leaving = true;
        QObject::connect(page.get(), &PlayerPageAssembly::released, &app,
                         &QCoreApplication::quit);
        fireAndForget(page->leave(), AppLogger::player(), QStringLiteral("leave"));
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    AppLogger::flush();
    page.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("ZIRV_CHILD_REMOTE_PLAYER"))
        return playRemoteControlled(argc, argv);
    if (qEnvironmentVariableIsSet("ZIRV_CHILD_FINISH"))
        return finishAsAPlayerWindow(argc, argv);
    if (qEnvironmentVariableIsSet("ZIRV_CHILD_ENGINE_CLIP"))
        return playAClip(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QVariantMap record = PlayerLauncher::getDesktopProcessParams(arguments).value_or(QVariantMap());
    PlayerLauncher::readAccessTokenFromStandardInput(record);

    QFile report(qEnvironmentVariable("ZIRV_CHILD_REPORT"));
    if (report.open(QIODevice::WriteOnly)) {
        const QJsonObject got{
            {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
            {QStringLiteral("accessToken"), QJsonValue::fromVariant(record.value("accessToken"))},
            {QStringLiteral("isPlayerProcess"), PlayerLauncher::isPlayerProcess()}};
        report.write(QJsonDocument(got).toJson(QJsonDocument::Compact));
        report.close();
    }

    print(
        "\x1b[38;5;40m2025-03-04 09:00:00.000 [info ] [Player] sign-in "
        "{\"Username\":\"bob\",\"Pw\":\"hunter2\"}\x1b[0m   \n");
    print(
        "2025-03-04 09:00:00.001 [info ] [Player] GET "
        "/emby/Items?api_key=sekrit&password=opensesame\r\n");
    print("   \n\n");
    std::fputs("2025-03-04 09:00:00.002 [warning] [Player] on standard error\n", stderr);
    std::fflush(stderr);
    PlayerLauncher::reportToParent(
        QStringLiteral("onPlayerLog"),
        {{QStringLiteral("line"),
          QStringLiteral("\x1b[31m2025-03-04 09:00:00.003 [error] [Player] relayed "
                         "?api_key=relayedkey\x1b[0m")}});
    PlayerLauncher::reportToParent(
        QStringLiteral("onPlayerFinished"),
        {{QStringLiteral("itemId"), record.value(QStringLiteral("itemId"))},
         {QStringLiteral("positionTicks"), 42}});

    const QString waitFor = qEnvironmentVariable("ZIRV_CHILD_WAIT_FOR");
    if (!waitFor.isEmpty()) {
        for (int i = 0; i < 6000 && !QFile::exists(waitFor); ++i)
            QThread::msleep(10);
    } else {
        QThread::msleep(qEnvironmentVariableIntValue("ZIRV_CHILD_SLEEP_MS"));
    }
    return qEnvironmentVariableIntValue("ZIRV_CHILD_EXIT_CODE");
}
