// The main window's start-up against a bare Qt Quick window, on a private
// Xvfb (Mesa in software) with the tests' fake Emby server:
//
//   bare window    a QQuickView of 1280x800 with nothing in it (startup_bare_window)
//   warm home      zirv in a signed-in profile whose cache holds the home page
//   cold home      the same profile with its cache emptied (rows and pictures)
//   player window  zirv --player with a launch record of a local clip
//   mpv            Debian's mpv on the same clip (--gpu-sw=yes --force-window=yes)
//
// Each process is timed from its start to the frames the app marks under its
// automation channel ("Startup mark: ..." lines with the frame's swap time):
// the first frame, the first frame with the home rows drawn from the cache
// (frame, header, the rows' cards) and the first with their pictures; a
// player window to its first video frame. The resident memory (VmRSS) is read
// at the last mark and 5 s later. The cases run in turns, `--rounds` each (11
// by default), after one round that is not counted; the medians are printed
// with their ratios to the bare window's first frame. Nothing is asserted.
//
//     bench_startup [--rounds N] [--cases warm,cold,player,mpv] [--against ZIRV] [--smaps]
//                   [--keep]
//
// The profile is prepared through the app itself: a first run signs in on the
// fake server and waits until home has drawn everything, so the cache is full.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "automation_client.h"
#include "support/media_clip.h"
#include "support/private_display.h"

namespace {

constexpr int kMarkTimeoutMs = 60000;
constexpr int kMemoryLaterMs = 5000;

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void say(const QString& text) {
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

// VmRSS of a running process in MiB; -1 when it cannot be read.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The largest parts of a running process's resident memory by mapping
// (a library, "[heap]", "[anon]"), in MiB.
QList<std::pair<QString, double>> residentParts(qint64 pid, int count) {
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression header(QStringLiteral(R"(^[0-9a-f]+-[0-9a-f]+ )"));
    QMap<QString, double> parts;
    QString current;
    for (const QByteArray& raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (header.match(line).hasMatch()) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            current =
                fields.size() > 5 ? fields.mid(5).join(QLatin1Char(' ')) : QStringLiteral("[anon]");
        } else if (line.startsWith(QLatin1String("Rss:"))) {
            parts[current] +=
                line.mid(4).trimmed().split(QLatin1Char(' ')).value(0).toDouble() / 1024.0;
        }
    }
    QList<std::pair<QString, double>> sorted;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        sorted.append({it.key(), it.value()});
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted.mid(0, count);
}

double median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool copyTree(const QString& from, const QString& to) {
    QDir(to).removeRecursively();
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (info.isFile() && !QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// One run of one process: when each mark came (ms from the start), and the
// memory at the last one and later.
struct Sample {
    QMap<QString, double> marks;
    double residentAtLast = -1;
    double residentLater = -1;
    // The largest mappings at the last mark (with --smaps).
    QList<std::pair<QString, double>> parts;
    QString error;
};

struct Run {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    QStringList marks;  // in the order they come; the last one ends the timing
    bool readMemory = false;
    // The app's automation socket, to quit it cleanly; other processes are terminated.
    QString automation;
    bool readParts = false;
};

Sample measure(const Run& run) {
    static const QRegularExpression markLine(
        QStringLiteral(R"(Startup mark: (.+?)(?: at ([0-9.]+))?\s*$)"));
    Sample sample;
    QProcess process;
    process.setProcessEnvironment(run.environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    endWithParent(process);
    const double started = monotonicMs();
    process.start(run.program, run.arguments);
    if (!process.waitForStarted(kMarkTimeoutMs)) {
        sample.error = QStringLiteral("does not start: ") + process.errorString();
        return sample;
    }
    QByteArray pending;
    QStringList tail;
    auto drain = [&](const QDeadlineTimer& deadline, bool untilLastMark) {
        while (!deadline.hasExpired()) {
            if (untilLastMark && sample.marks.contains(run.marks.last()))
                return true;
            if (process.state() != QProcess::Running && process.bytesAvailable() == 0)
                return false;
            if (process.bytesAvailable() == 0)
                process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 20)));
            pending += process.readAll();
            const double arrived = monotonicMs();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                // The app's console lines are coloured.
                static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*m"));
                const QString line = QString::fromUtf8(pending.left(end)).remove(colour);
                pending.remove(0, end + 1);
                tail << line;
                if (tail.size() > 20)
                    tail.removeFirst();
                const QRegularExpressionMatch m = markLine.match(line);
                if (!m.hasMatch() || sample.marks.contains(m.captured(1)))
                    continue;
                // The swap time the line names, else when the line came.
                const double at = m.captured(2).isEmpty() ? arrived : m.captured(2).toDouble();
                sample.marks.insert(m.captured(1), at - started);
            }
        }
        return !untilLastMark;
    };
    if (!drain(QDeadlineTimer(kMarkTimeoutMs), true)) {
        sample.error =
            QStringLiteral("no \"%1\" within %2 ms (exit %3); its last lines:\n  %4")
                .arg(run.marks.last())
                .arg(kMarkTimeoutMs)
                .arg(process.state() == QProcess::Running ? QStringLiteral("none")
                                                          : QString::number(process.exitCode()))
                .arg(tail.join(QStringLiteral("\n  ")));
    } else if (run.readMemory) {
        sample.residentAtLast = residentMiB(process.processId());
        if (run.readParts)
            sample.parts = residentParts(process.processId(), 8);
        drain(QDeadlineTimer(kMemoryLaterMs), false);
        sample.residentLater = residentMiB(process.processId());
    }
    if (!run.automation.isEmpty() && process.state() == QProcess::Running) {
        AutomationClient channel;
        QString error;
        if (channel.connect(run.automation, process, &error, 10000))
            channel.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("quit")},
                                     {QStringLiteral("timeoutMs"), 1000}},
                         &error, 2000);
        if (!process.waitForFinished(10000))
            stopProcess(process);
    }
    stopProcess(process);
    return sample;
}

// Signs in on the fake server through the login page and waits until home
// has drawn and loaded everything it shows (its rows and pictures cached).
QString signIn(const AppProfile& profile, const QString& display, const QString& app,
               const QString& server) {
    QProcess process;
    process.setProcessEnvironment(profile.environment(display));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(profile.root + QStringLiteral("/sign-in.log"));
    process.setStandardInputFile(QProcess::nullDevice());
    endWithParent(process);
    process.start(app, {});
    AutomationClient channel;
    QString error;
    if (!process.waitForStarted(kMarkTimeoutMs))
        return QStringLiteral("zirv does not start: ") + process.errorString();
    if (!channel.connect(profile.socket(), process, &error))
        return error;
    auto wait = [](const char* name) {
        return QJsonObject{{QStringLiteral("cmd"), QStringLiteral("wait")},
                           {QStringLiteral("objectName"), QLatin1String(name)},
                           {QStringLiteral("timeoutMs"), 30000}};
    };
    auto click = [](const char* name) {
        return QJsonObject{{QStringLiteral("cmd"), QStringLiteral("click")},
                           {QStringLiteral("objectName"), QLatin1String(name)}};
    };
    const QList<QJsonObject> steps{
        QJsonObject{{QStringLiteral("cmd"), QStringLiteral("wait")},
                    {QStringLiteral("timeoutMs"), 30000}},
        wait("loginPage"),
        click("serverAddressField"),
        QJsonObject{{QStringLiteral("cmd"), QStringLiteral("type")},
                    {QStringLiteral("text"), server}},
        click("primaryButton"),
        wait("userCard2"),
        click("userCard2"),
        wait("homePage"),
        wait("heroPictureReady0"),
        // Once home is drawn, settled and loaded (no picture on its way).
        QJsonObject{
            {QStringLiteral("cmd"), QStringLiteral("shot")},
            {QStringLiteral("path"), QString(profile.root + QStringLiteral("/signed-in.png"))},
            {QStringLiteral("timeoutMs"), 30000}},
    };
    QString failure;
    for (const QJsonObject& step : steps) {
        if (!channel.send(step, &error)) {
            failure = QString::fromUtf8(QJsonDocument(step).toJson(QJsonDocument::Compact)) +
                      QStringLiteral(": ") + error;
            break;
        }
    }
    channel.send(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("quit")},
                             {QStringLiteral("timeoutMs"), 1000}},
                 &error, 2000);
    if (!process.waitForFinished(20000))
        stopProcess(process);
    if (!failure.isEmpty())
        failure += QStringLiteral(" [log: %1/sign-in.log]").arg(profile.root);
    return failure;
}

// The warm profile with its cache emptied: the picture files go, and the
// cache format stamp is taken back so that start-up empties the cached rows,
// as after an update that changed their format.
QString makeCold(const AppProfile& warm, const AppProfile& cold) {
    if (!copyTree(warm.root, cold.root))
        return QStringLiteral("cannot copy the profile to ") + cold.root;
    QFile::remove(cold.socket());
    QDir(cold.dataFolder() + QStringLiteral("/cache")).removeRecursively();
    QDir().mkpath(cold.dataFolder() + QStringLiteral("/cache"));
    const QString settingsPath = cold.dataFolder() + QStringLiteral("/config/settings.json");
    QFile file(settingsPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no settings file in the profile");
    QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    settings.remove(QStringLiteral("cache_format_version"));
    if (!writeFile(settingsPath, QJsonDocument(settings).toJson(QJsonDocument::Indented)))
        return QStringLiteral("cannot write ") + settingsPath;
    return {};
}

struct Case {
    QString name;
    Run run;
    // Re-made before each run (the cold profile); empty when none.
    std::function<QString()> prepare;
    std::vector<Sample> samples;
    int failures = 0;
};

QString milliseconds(double ms, double bare) {
    if (ms < 0)
        return QStringLiteral("-");
    QString text = QStringLiteral("%1 ms").arg(ms, 0, 'f', 0);
    if (bare > 0)
        text += QStringLiteral(" (%1x)").arg(ms / bare, 0, 'f', 2);
    return text;
}

QString mebibytes(double mib) {
    return mib < 0 ? QStringLiteral("-") : QStringLiteral("%1 MiB").arg(mib, 0, 'f', 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int rounds = 11;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at > 0)
        rounds = std::max(1, args.value(at + 1).toInt());
    const bool keep = args.contains(QStringLiteral("--keep"));
    // --smaps: the largest mappings of each process at its last mark (last round).
    const bool smaps = args.contains(QStringLiteral("--smaps"));
    // --cases warm,player: only those (by the first word of their names) and the bare window.
    QStringList only;
    if (const qsizetype at = args.indexOf(QStringLiteral("--cases")); at > 0)
        only = args.value(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);

    PrivateDisplay display;
    QString error;
    if (!display.start(&error)) {
        say(QStringLiteral("bench_startup: ") + error);
        return 1;
    }
    display.useForThisProcess();
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/zirv-startup-XXXXXX"));
    work.setAutoRemove(!keep);
    const QString clip = work.filePath(QStringLiteral("clip.mkv"));
    if (!media_clip::make(clip, {.seconds = 20, .audio = false, .subtitles = false}, &error)) {
        say(QStringLiteral("bench_startup: ") + error);
        return 1;
    }

    QProcess server;
    QProcessEnvironment serverEnv = QProcessEnvironment::systemEnvironment();
    serverEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    server.setProcessEnvironment(serverEnv);
    server.setStandardErrorFile(work.filePath(QStringLiteral("fake-emby.log")));
    const QString address =
        startFakeServer(server, QStringLiteral(ZIRV_BENCH_SERVER), {}, kMarkTimeoutMs);
    if (address.isEmpty()) {
        say(QStringLiteral("bench_startup: the fake server gave no address"));
        return 1;
    }

    const QString appPath = QStringLiteral(ZIRV_BENCH_APP);
    // --against FILE: another zirv build (an older commit's) as cases of its
    // own in the same rounds, so both are measured under the same load.
    const QString against = args.value(args.indexOf(QStringLiteral("--against")) + 1);
    const bool compare =
        args.contains(QStringLiteral("--against")) && QFileInfo(against).isExecutable();
    const AppProfile warm{work.filePath(QStringLiteral("warm"))};
    const AppProfile cold{work.filePath(QStringLiteral("cold"))};
    if (!warm.make(&error)) {
        say(QStringLiteral("bench_startup: ") + error);
        return 1;
    }
    if (const QString failed = signIn(warm, display.name(), appPath, address); !failed.isEmpty()) {
        say(QStringLiteral("bench_startup: the sign-in run failed: ") + failed);
        return 1;
    }
    const QString coldTemplate = work.filePath(QStringLiteral("cold-template"));
    if (const QString failed = makeCold(warm, AppProfile{coldTemplate}); !failed.isEmpty()) {
        say(QStringLiteral("bench_startup: ") + failed);
        return 1;
    }

    const QString record = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("itemId"), QString()},
                                  {QStringLiteral("startPositionTicks"), QJsonValue()},
                                  {QStringLiteral("seriesId"), QJsonValue()},
                                  {QStringLiteral("seasonNumber"), QJsonValue()},
                                  {QStringLiteral("episodeNumber"), QJsonValue()},
                                  {QStringLiteral("mediaSourceId"), QJsonValue()},
                                  {QStringLiteral("subtitleStreamIndex"), QJsonValue()},
                                  {QStringLiteral("isRemotePlayed"), false},
                                  {QStringLiteral("serverUrl"), QJsonValue()},
                                  {QStringLiteral("accessToken"), QJsonValue()},
                                  {QStringLiteral("userId"), QJsonValue()},
                                  {QStringLiteral("localFilePath"), clip}})
            .toJson(QJsonDocument::Compact));
    const QString lua = work.filePath(QStringLiteral("first-frame.lua"));
    writeFile(lua,
              "mp.register_event('playback-restart', function()\n"
              "  io.stdout:write('Startup mark: first video frame\\n')\n"
              "  io.stdout:flush()\n"
              "  mp.command('quit')\n"
              "end)\n");
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    const QStringList homeMarks{QStringLiteral("first frame"), QStringLiteral("home rows"),
                                QStringLiteral("home pictures")};

    const QProcessEnvironment warmEnv = warm.environment(display.name());
    const QProcessEnvironment coldEnv = cold.environment(display.name());
    const std::function<QString()> remakeCold = [&] {
        return copyTree(coldTemplate, cold.root) ? QString()
                                                 : QStringLiteral("cannot copy the cold profile");
    };
    std::vector<Case> cases;
    cases.push_back(
        {QStringLiteral("bare window"),
         {QStringLiteral(ZIRV_BENCH_BARE), {}, warmEnv, {QStringLiteral("first frame")}, true, {}},
         {},
         {},
         0});
    // The app's cases, for this build and the one compared with.
    auto addAppCases = [&](const QString& program, const QString& suffix) {
        cases.push_back({QStringLiteral("warm home") + suffix,
                         {program, {}, warmEnv, homeMarks, true, warm.socket()},
                         {},
                         {},
                         0});
        cases.push_back({QStringLiteral("cold home") + suffix,
                         {program, {}, coldEnv, homeMarks, true, cold.socket()},
                         remakeCold,
                         {},
                         0});
        cases.push_back({QStringLiteral("player window") + suffix,
                         {program,
                          {QStringLiteral("--player"), record},
                          warmEnv,
                          {QStringLiteral("first frame"), QStringLiteral("first video frame")},
                          false,
                          warm.socket()},
                         {},
                         {},
                         0});
    };
    addAppCases(appPath, QString());
    if (compare)
        addAppCases(against, QStringLiteral(" (against)"));
    if (!mpv.isEmpty())
        cases.push_back({QStringLiteral("mpv"),
                         {mpv,
                          {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                           QStringLiteral("--gpu-sw=yes"), QStringLiteral("--force-window=yes"),
                           QStringLiteral("--hwdec=no"), QStringLiteral("--ao=null"),
                           QStringLiteral("--geometry=1280x720"), QStringLiteral("--really-quiet"),
                           QStringLiteral("--script=") + lua, clip},
                          warmEnv,
                          {QStringLiteral("first video frame")},
                          false,
                          {}},
                         {},
                         {},
                         0});
    else
        say(
            QStringLiteral("bench_startup: no mpv command line (Debian package \"mpv\"): its "
                           "case is left out"));

    for (Case& c : cases)
        c.run.readParts = smaps && c.run.readMemory;
    if (!only.isEmpty())
        cases.erase(
            std::remove_if(cases.begin() + 1, cases.end(),
                           [&](const Case& c) {
                               return !only.contains(c.name.section(QLatin1Char(' '), 0, 0));
                           }),
            cases.end());
    say(QStringLiteral("bench_startup: %1 rounds on %2 after one that is not counted")
            .arg(rounds)
            .arg(display.name()));
    for (int round = 0; round <= rounds; ++round) {
        for (Case& c : cases) {
            if (c.prepare) {
                if (const QString failed = c.prepare(); !failed.isEmpty()) {
                    say(QStringLiteral("bench_startup: %1: %2").arg(c.name, failed));
                    ++c.failures;
                    continue;
                }
            }
            Sample sample = measure(c.run);
            if (!sample.error.isEmpty()) {
                say(QStringLiteral("bench_startup: %1, round %2: %3")
                        .arg(c.name)
                        .arg(round)
                        .arg(sample.error));
                ++c.failures;
                continue;
            }
            if (round > 0)
                c.samples.push_back(std::move(sample));
        }
    }

    auto markMedian = [](const Case& c, const QString& mark) {
        std::vector<double> values;
        for (const Sample& s : c.samples)
            values.push_back(s.marks.value(mark, -1));
        return median(values);
    };
    auto memoryMedian = [](const Case& c, bool later) {
        std::vector<double> values;
        for (const Sample& s : c.samples)
            values.push_back(later ? s.residentLater : s.residentAtLast);
        return median(values);
    };
    const double bare = markMedian(cases[0], QStringLiteral("first frame"));
    const double bareMemory = memoryMedian(cases[0], false);
    say(QStringLiteral("\nmedians of %1 rounds; (x) is the ratio to the bare window's first "
                       "frame, memory is VmRSS at the last mark and 5 s later")
            .arg(rounds));
    for (const Case& c : cases) {
        QStringList parts;
        for (const QString& mark : c.run.marks)
            parts << mark + QStringLiteral(" ") + milliseconds(markMedian(c, mark), bare);
        if (c.run.readMemory) {
            const double at = memoryMedian(c, false);
            parts << QStringLiteral("memory %1, %2 later")
                         .arg(mebibytes(at), mebibytes(memoryMedian(c, true)));
            if (bareMemory > 0 && at > 0 && &c != &cases[0])
                parts << QStringLiteral("%1x the bare window's").arg(at / bareMemory, 0, 'f', 2);
        }
        if (c.failures > 0)
            parts << QStringLiteral("%1 failed run(s)").arg(c.failures);
        say(QStringLiteral("%1: %2").arg(c.name, -24).arg(parts.join(QStringLiteral("; "))));
        if (!c.samples.empty()) {
            for (const auto& [mapping, mib] : c.samples.back().parts)
                say(QStringLiteral("    %1 MiB  %2").arg(mib, 7, 'f', 1).arg(mapping));
        }
    }
    const auto player = std::find_if(cases.begin(), cases.end(),
                                     [](const Case& c) { return c.name == u"player window"; });
    const auto mpvCase =
        std::find_if(cases.begin(), cases.end(), [](const Case& c) { return c.name == u"mpv"; });
    if (player != cases.end() && mpvCase != cases.end()) {
        const double ours = markMedian(*player, QStringLiteral("first video frame"));
        const double theirs = markMedian(*mpvCase, QStringLiteral("first video frame"));
        if (ours > 0 && theirs > 0)
            say(QStringLiteral("player window's first video frame / mpv's: %1x")
                    .arg(ours / theirs, 0, 'f', 2));
    }
    stopProcess(server);
    return 0;
}
