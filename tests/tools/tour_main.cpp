// zirv-tour: the screenshot tour. For every screen of the tour's table and each
// of its layouts it starts the fake Emby server and the real zirv, in a private
// profile (data folder and XDG homes) on a private X server, drives the app to
// the screen through its automation channel and writes
// <out>/<screen>-<layout>.png. Exits non-zero naming every screen it could not
// reach.
//
//     zirv-tour [--table FILE] [--app FILE] [--server FILE] [--out DIR]
//               [--work DIR] [--screen NAME]... [--layout NAME]...

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "automation_client.h"
#include "support/media_clip.h"
#include "tour_table.h"

namespace {

// The private X server is as big as the largest layout.
constexpr const char* kScreenGeometry = "1920x1080x24";
constexpr int kStartMs = 30000;
// What a command may take beyond its own time-out (a shot waits for the window to settle).
constexpr int kReplySlackMs = 30000;

void say(const QString& text) {
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

// A child ends with the tour, also when the tour itself is killed.
void endWithTheTour(QProcess& process) {
    endWithParent(process);
}

void stop(QProcess& process, int graceMs = 5000) {
    stopProcess(process, graceMs);
}

// One Xvfb for the whole tour, on a display it picks itself.
class PrivateDisplay {
public:
    ~PrivateDisplay() { stop(_process); }

    bool start(QString* error) {
        _process.setProgram(QStringLiteral("Xvfb"));
        _process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QString::fromLatin1(kScreenGeometry), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-noreset"),
                               QStringLiteral("+extension"), QStringLiteral("GLX")});
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.setStandardErrorFile(QProcess::nullDevice());
        endWithTheTour(_process);
        _process.start();
        if (!_process.waitForStarted(kStartMs)) {
            *error = QStringLiteral("Xvfb does not start: ") + _process.errorString();
            return false;
        }
        // Xvfb writes the display's number once it accepts clients.
        const QDeadlineTimer deadline(kStartMs);
        QByteArray line;
        while (!line.contains('\n') && !deadline.hasExpired() &&
               _process.state() == QProcess::Running) {
            _process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            line += _process.readAllStandardOutput();
        }
        bool ok = false;
        const int number = line.trimmed().toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("Xvfb gave no display number");
            return false;
        }
        _display = QStringLiteral(":") + QString::number(number);
        return true;
    }

    QString display() const { return _display; }

private:
    QProcess _process;
    QString _display;
};

struct Paths {
    QString app;
    QString server;
    QString out;
    QString work;
};

QString compact(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Nothing was drawn when every pixel has one colour (a black window, say).
bool isOneColour(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

// Runs one screen in one layout; an empty result means its picture was written.
QString visit(const TourScreen& screen, const TourLayout& layout, const Paths& paths,
              const QString& display) {
    const QString id = screen.name + QLatin1Char('-') + layout.name;
    const QString root = paths.work + QLatin1Char('/') + id;
    QDir(root).removeRecursively();
    const AppProfile profile{root};
    if (QString error; !profile.make(&error))
        return error;

    // "${clip}": a video file made by ffmpeg, once for the whole tour; the
    // fake server may serve it as its items' stream.
    QMap<QString, QString> clipVariables;
    if ((screen.args + screen.serverArgs)
            .join(QLatin1Char(' '))
            .contains(QLatin1String("${clip}"))) {
        const QString clip = paths.work + QStringLiteral("/fixture-clip.mkv");
        QString error;
        if (!QFileInfo::exists(clip) && !media_clip::make(clip, {}, &error))
            return QStringLiteral("the fixture clip could not be made: ") + error;
        clipVariables.insert(QStringLiteral("clip"), clip);
    }
    QStringList serverArgs;
    for (const QString& a : screen.serverArgs)
        serverArgs << expandTourText(a, clipVariables);

    QProcess server;
    server.setStandardErrorFile(root + QStringLiteral("/fake-emby.log"));
    const QString address = startFakeServer(
        server, paths.server,
        QStringList{QStringLiteral("--address-file"), root + QStringLiteral("/server-address")} +
            serverArgs,
        kStartMs);
    if (address.isEmpty()) {
        stop(server);
        return QStringLiteral("the fake server gave no address (see %1/fake-emby.log)").arg(root);
    }
    QMap<QString, QString> variables{{QStringLiteral("server"), address}};
    variables.insert(clipVariables);

    // The profile's settings, where the app's data folder keeps them.
    const QJsonObject settings =
        expandTourValue(tourSettings(layout, screen), variables).toObject();
    if (!writeFile(root + QStringLiteral("/data/zirv/config/settings.json"),
                   QJsonDocument(settings).toJson(QJsonDocument::Indented))) {
        stop(server);
        return QStringLiteral("cannot write the profile's settings");
    }

    // Test mode would give the app a fresh folder of its own and keep
    // playback in-app: the tour shows the app as a user starts it.
    const QProcessEnvironment env = profile.environment(display);
    const QString socketPath = profile.socket();

    QStringList args;
    for (const QString& a : screen.args)
        args << expandTourText(a, variables);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(root);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.setStandardOutputFile(root + QStringLiteral("/zirv.log"));
    if (screen.input.isEmpty())
        app.setStandardInputFile(QProcess::nullDevice());
    endWithTheTour(app);
    app.start(paths.app, args);
    if (!screen.input.isEmpty() && app.waitForStarted(kStartMs)) {
        // A player window's access token, as the main window hands it over.
        // Written now: the app reads it before it opens its channel, and
        // nothing runs the tour's event loop until then.
        app.write(expandTourText(screen.input, variables).toUtf8());
        app.waitForBytesWritten(kStartMs);
        app.closeWriteChannel();
    }

    const QString picture = paths.out + QLatin1Char('/') + id + QStringLiteral(".png");
    QFile::remove(picture);
    QList<QJsonObject> commands;
    commands << QJsonObject{{QStringLiteral("cmd"), QStringLiteral("wait")},
                            {QStringLiteral("timeoutMs"), kStartMs}}
             << QJsonObject{{QStringLiteral("cmd"), QStringLiteral("resize")},
                            {QStringLiteral("width"), layout.size.width()},
                            {QStringLiteral("height"), layout.size.height()}};
    const QJsonObject resize{{QStringLiteral("cmd"), QStringLiteral("resize")},
                             {QStringLiteral("width"), layout.size.width()},
                             {QStringLiteral("height"), layout.size.height()}};
    for (qsizetype i = 0; i < screen.steps.size(); ++i) {
        commands << expandTourValue(screen.steps.at(i), variables).toObject();
        // A player window sizes itself to its first video (by the end of a
        // screen's first step, a wait for the picture): the layout's size
        // again, before the steps that open popups.
        if (i == 0)
            commands << resize;
    }
    // Its video's size may come only after that first wait (the picture
    // played before the size was known): the layout's size once more.
    if (screen.steps.size() > 1)
        commands << resize;
    // No hover the screen did not ask for: the pointer last sat where the
    // last click was (or where the X server put it).
    if (parksPointer(screen))
        commands << QJsonObject{{QStringLiteral("cmd"), QStringLiteral("park")}};
    commands << QJsonObject{{QStringLiteral("cmd"), QStringLiteral("shot")},
                            {QStringLiteral("path"), QFileInfo(picture).absoluteFilePath()}};

    QString failure;
    AutomationClient channel;
    if (!app.waitForStarted(kStartMs)) {
        failure = QStringLiteral("zirv does not start: ") + app.errorString();
    } else if (QString error; !channel.connect(socketPath, app, &error, kStartMs)) {
        failure = error;
    } else {
        for (const QJsonObject& command : std::as_const(commands)) {
            const std::optional<QJsonObject> reply = channel.send(command, &error, kReplySlackMs);
            if (!reply) {
                failure = QStringLiteral("%1: %2").arg(compact(command), error);
                break;
            }
            if (const QJsonValue loading = reply->value(QLatin1String("loading"));
                loading.isString())
                say(QStringLiteral("tour: %1-%2 was taken still loading: %3")
                        .arg(screen.name, layout.name, loading.toString()));
            // A step may name the value it expects to read.
            const QJsonValue expected = command.value(QLatin1String("expect"));
            if (!expected.isUndefined() && reply->value(QLatin1String("value")) != expected) {
                failure =
                    QStringLiteral("%1: the value is %2")
                        .arg(compact(command),
                             QString::fromUtf8(
                                 QJsonDocument(QJsonArray{reply->value(QLatin1String("value"))})
                                     .toJson(QJsonDocument::Compact)));
                break;
            }
        }
        if (failure.isEmpty()) {
            const QImage image(picture);
            if (image.isNull())
                failure = QStringLiteral("no picture at %1").arg(picture);
            else if (image.size() != layout.size)
                failure = QStringLiteral("the picture is %1x%2, not %3x%4")
                              .arg(image.width())
                              .arg(image.height())
                              .arg(layout.size.width())
                              .arg(layout.size.height());
            else if (isOneColour(image))
                failure = QStringLiteral("the picture is one flat colour: nothing was drawn");
        }
        channel.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("quit")},
                                 {QStringLiteral("timeoutMs"), 1000}},
                     &error);
    }
    if (!app.waitForFinished(10000))
        stop(app);
    stop(server);
    // A picture that looks right still fails when its QML warned on the way.
    if (failure.isEmpty()) {
        QString log;
        QStringList files{root + QStringLiteral("/zirv.log")};
        const QDir logs(root + QStringLiteral("/data/zirv/logs"));
        for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files))
            files << logs.filePath(name);
        for (const QString& path : std::as_const(files)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                log += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
        }
        const QStringList warnings = qmlWarnings(log);
        if (!warnings.isEmpty())
            failure = QStringLiteral("its log has %1 QML warning(s), the first: %2")
                          .arg(warnings.size())
                          .arg(warnings.first());
    }
    if (!failure.isEmpty() && app.exitStatus() == QProcess::CrashExit)
        failure += QStringLiteral(" (zirv crashed)");
    if (!failure.isEmpty())
        failure += QStringLiteral(" [log: %1/zirv.log]").arg(root);
    return failure;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zirv-tour"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Takes the screenshot tour of zirv."));
    parser.addHelpOption();
    const QCommandLineOption tableOption(QStringLiteral("table"),
                                         QStringLiteral("The tour's table."),
                                         QStringLiteral("file"), QStringLiteral(ZIRV_TOUR_TABLE));
    const QCommandLineOption appOption(QStringLiteral("app"),
                                       QStringLiteral("The zirv executable."),
                                       QStringLiteral("file"), QStringLiteral(ZIRV_TOUR_APP));
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("The fake server executable."),
                                          QStringLiteral("file"), QStringLiteral(ZIRV_TOUR_SERVER));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Where the pictures go."),
                                       QStringLiteral("dir"), QStringLiteral(ZIRV_TOUR_OUT));
    const QCommandLineOption workOption(QStringLiteral("work"),
                                        QStringLiteral("Where each visit's profile and logs go."),
                                        QStringLiteral("dir"), QStringLiteral(ZIRV_TOUR_WORK));
    const QCommandLineOption screenOption(QStringLiteral("screen"),
                                          QStringLiteral("Only this screen (repeatable)."),
                                          QStringLiteral("name"));
    const QCommandLineOption layoutOption(QStringLiteral("layout"),
                                          QStringLiteral("Only this layout (repeatable)."),
                                          QStringLiteral("name"));
    parser.addOptions(
        {tableOption, appOption, serverOption, outOption, workOption, screenOption, layoutOption});
    parser.process(app);

    QFile tableFile(parser.value(tableOption));
    if (!tableFile.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("tour: cannot read %1").arg(tableFile.fileName()));
        return 2;
    }
    QString error;
    const std::optional<TourTable> table = loadTourTable(tableFile.readAll(), &error);
    if (!table) {
        say(QStringLiteral("tour: %1: %2").arg(tableFile.fileName(), error));
        return 2;
    }
    const QStringList onlyScreens = parser.values(screenOption);
    const QStringList onlyLayouts = parser.values(layoutOption);
    for (const QString& name : onlyScreens) {
        if (std::none_of(table->screens.begin(), table->screens.end(),
                         [&](const TourScreen& s) { return s.name == name; })) {
            say(QStringLiteral("tour: no screen \"%1\" in the table").arg(name));
            return 2;
        }
    }

    const Paths paths{QFileInfo(parser.value(appOption)).absoluteFilePath(),
                      QFileInfo(parser.value(serverOption)).absoluteFilePath(),
                      QFileInfo(parser.value(outOption)).absoluteFilePath(),
                      QFileInfo(parser.value(workOption)).absoluteFilePath()};
    QDir().mkpath(paths.out);
    QDir().mkpath(paths.work);

    PrivateDisplay display;
    if (!display.start(&error)) {
        say(QStringLiteral("tour: ") + error);
        return 2;
    }
    say(QStringLiteral("tour: X display %1").arg(display.display()));

    QStringList unreached;
    QStringList failures;
    int written = 0;
    // Each layout's pictures by their pixels, to find screens that show the same.
    QMap<QString, QList<std::pair<QString, QByteArray>>> digests;
    for (const TourScreen& screen : table->screens) {
        if (!onlyScreens.isEmpty() && !onlyScreens.contains(screen.name))
            continue;
        QStringList missed;
        for (const QString& layoutName : screen.layouts) {
            if (!onlyLayouts.isEmpty() && !onlyLayouts.contains(layoutName))
                continue;
            const TourLayout* layout = table->layout(layoutName);
            const QString result = visit(screen, *layout, paths, display.display());
            const QString id = screen.name + QLatin1Char('-') + layoutName;
            if (result.isEmpty()) {
                ++written;
                say(QStringLiteral("tour: %1.png").arg(paths.out + QLatin1Char('/') + id));
                const QImage image =
                    QImage(paths.out + QLatin1Char('/') + id + QStringLiteral(".png"))
                        .convertToFormat(QImage::Format_RGB32);
                digests[layoutName].append(
                    {screen.name, QCryptographicHash::hash(
                                      QByteArrayView(image.constBits(), image.sizeInBytes()),
                                      QCryptographicHash::Sha256)});
            } else {
                missed << layoutName;
                failures << QStringLiteral("%1: %2").arg(id, result);
                say(QStringLiteral("tour: FAILED %1: %2").arg(id, result));
            }
        }
        if (!missed.isEmpty())
            unreached << QStringLiteral("%1 (%2)").arg(screen.name,
                                                       missed.join(QStringLiteral(", ")));
    }

    // Two screens of the table are two states: the same picture means one of
    // them was not staged.
    QStringList same;
    for (auto it = digests.cbegin(); it != digests.cend(); ++it) {
        for (const QStringList& group : samePictures(it.value())) {
            same << QStringLiteral("%1 (%2)").arg(group.join(QStringLiteral(", ")), it.key());
            say(QStringLiteral("tour: FAILED the same picture in the %1 layout: %2")
                    .arg(it.key(), group.join(QStringLiteral(", "))));
        }
    }

    say(QStringLiteral("tour: %1 picture(s) written to %2").arg(written).arg(paths.out));
    bool ok = true;
    if (!unreached.isEmpty()) {
        say(QStringLiteral("tour: could not reach: ") + unreached.join(QStringLiteral("; ")));
        ok = false;
    }
    if (!same.isEmpty()) {
        say(QStringLiteral("tour: screens with the same picture: ") +
            same.join(QStringLiteral("; ")));
        ok = false;
    }
    return ok ? 0 : 1;
}
