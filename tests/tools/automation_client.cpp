/*
 * Runs a real zirv from the test side: it lays out a private profile, starts and stops helper
 * processes, and exchanges JSON lines with the app over a local socket. The profile's folders have
 * to exist before the app starts with its environment, because the socket lies in the runtime
 * folder; connect() comes next, then send(), one command at a time. The waits block the calling
 * thread up to a deadline. Where a function takes `error`, it is written without a check and must
 * not be null.
 */
#include "automation_client.h"

#include <sys/prctl.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>

bool AutomationClient::connect(const QString& path, const QProcess& app, QString* error,
                               int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // A process that is still starting fails this test too, so `app` must have reached Running
        // before the call.
        if (app.state() != QProcess::Running) {
            *error = QStringLiteral("zirv ended before its automation channel opened");
            return false;
        }
        _socket.connectToServer(path);
        if (_socket.waitForConnected(1000))
            return true;
        // Puts the socket back to unconnected for the next try; the pause keeps quick refusals
        // from turning into a busy loop.
        _socket.abort();
        QThread::msleep(100);
    }
    *error = QStringLiteral("the automation channel did not open within %1 ms").arg(timeoutMs);
    return false;
}

std::optional<QJsonObject> AutomationClient::send(const QJsonObject& command, QString* error,
                                                  int slackMs) {
    // Compact JSON holds no raw line break, as those inside strings are escaped, so the added one
    // marks the end of the command.
    _socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    _socket.flush();
    // A command without "timeoutMs" counts as 10000, so with the default slack the wait is 40000
    // ms.
    const int timeout = command.value(QLatin1String("timeoutMs")).toInt(10000) + slackMs;
    const QDeadlineTimer deadline(timeout);
    // A reply may arrive in pieces, so only a full line ends the wait. It is looked for before the
    // connection state, so a reply sent just before the app closes is still read.
    while (!_socket.canReadLine()) {
        if (_socket.state() != QLocalSocket::ConnectedState) {
            *error = QStringLiteral("the app closed the channel");
            return std::nullopt;
        }
        if (deadline.hasExpired()) {
            *error = QStringLiteral("no reply within %1 ms").arg(timeout);
            return std::nullopt;
        }
        // Waits between 1 and 500 ms a turn: 500 with 12000 ms left, 80 with 80 left. The result
        // can be ignored, since the loop looks at the socket again.
        _socket.waitForReadyRead(
            int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 500))));
    }
    const QJsonDocument reply = QJsonDocument::fromJson(_socket.readLine());
    if (!reply.isObject()) {
        *error = QStringLiteral("a reply that is not a JSON object");
        return std::nullopt;
    }
    // A reply with no "ok", or one that is not a boolean, counts as a failure.
    if (!reply.object().value(QLatin1String("ok")).toBool()) {
        *error = reply.object().value(QLatin1String("error")).toString();
        return std::nullopt;
    }
    return reply.object();
}

// Must be called before start(), as the modifier runs in the child between fork and exec. Linux
// sends the signal when the thread that started the child ends, so that thread has to live as long
// as the child is needed.
void endWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Each of the two waits may take `graceMs`, so the default 5000 can block for 10 seconds.
void stopProcess(QProcess& process, int graceMs) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(graceMs);
    }
}

bool AppProfile::make(QString* error) const {
    // environment() points at these same names, so the two lists must change together. mkpath()
    // also succeeds on a folder that exists, so a profile can be made again.
    for (const char* sub : {"home", "config", "data", "cache", "runtime", "tmp"}) {
        if (!QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub))) {
            *error = QStringLiteral("cannot make %1/%2").arg(root, QLatin1String(sub));
            return false;
        }
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QProcessEnvironment AppProfile::environment(const QString& display) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Values inherited from the desktop would lead the app to another display or scale its
    // windows, and make pictures differ between machines.
    for (const char* name :
         {"ZIRV_TEST_MODE", "APPDATA", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR",
          "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_QUICK_CONTROLS_STYLE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    if (env.value(QStringLiteral("LANG")).isEmpty())
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The same path has to be given to AutomationClient::connect().
    env.insert(QStringLiteral("ZIRV_AUTOMATION"), socket());
    return env;
}

QString startFakeServer(QProcess& server, const QString& program, const QStringList& arguments,
                        int timeoutMs) {
    server.setProgram(program);
    server.setArguments(arguments);
    endWithParent(server);
    server.start();
    QByteArray addressLine;
    const QDeadlineTimer deadline(timeoutMs);
    // The address may come in pieces, so output is gathered until a line break, the deadline or
    // the end of the server.
    while (!addressLine.contains('\n') && !deadline.hasExpired() &&
           server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(500);
        addressLine += server.readAllStandardOutput();
    }
    const QString address = QString::fromUtf8(addressLine).trimmed();
    // An empty result does not stop the process; a slow server may still be running, and the
    // caller ends it with stopProcess().
    return address.startsWith(QLatin1String("http://")) ? address : QString();
}
