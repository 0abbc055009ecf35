// A stand-in player window for the launcher's tests. Started the way the
// launcher starts the program, it reads its record and token as a player
// window does, writes what it got to $ZIRV_CHILD_REPORT, prints log lines
// (coloured, with secrets, and blank ones), tells its parent's host channel
// that it finished, and ends after $ZIRV_CHILD_SLEEP_MS or once the file
// $ZIRV_CHILD_WAIT_FOR exists, with the code $ZIRV_CHILD_EXIT_CODE.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cstdio>

#include "features/player/player_launcher.h"

namespace {

void print(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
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
