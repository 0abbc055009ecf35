/*
 * Lets an outside driver operate the running QML application through a local socket: JSON lines
 * come in, are queued, parsed and run one at a time, and each result goes back as a JSON line. All
 * of it happens on the event loop, so a command that has to wait hands poll() a check and a
 * completion, which a ticker retries until the check holds or the deadline passes. _busy is held
 * from runNext() to finish(), so every command must reach finish() exactly once or the queue
 * stops. That also lets poll() keep a single slot of state. The frame count and time of the last
 * frame tell the waits what the main window has drawn.
 */
#include "app/automation.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QVariant>

namespace {

// The pace at which poll() repeats its check, so a condition is noticed up to about this much
// late.
constexpr int kTickMs = 40;
// A window counts as settled when it has drawn nothing for this long: running
// transitions and fades ask for a frame every few milliseconds.
constexpr int kQuietMs = 300;
// After this long a window that keeps drawing is used as it is; it is not an error.
constexpr int kSettleLimitMs = 5000;
// A shot waits this long at most for the pictures and placeholders of its page.
constexpr int kLoadedLimitMs = 20000;
constexpr int kResizeLimitMs = 5000;

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Gives nullopt with *error set on bad input, while a missing or null field means no modifiers.
// "Ctrl+shift" and ["ctrl", "shift"] both give Control and Shift, since names are trimmed and
// compared in lower case.
std::optional<Qt::KeyboardModifiers> modifiersOf(const QJsonValue& value, QString* error) {
    QStringList names;
    if (value.isUndefined() || value.isNull()) {
        return Qt::KeyboardModifiers();
    } else if (value.isString()) {
        names = value.toString().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            if (!v.isString()) {
                *error = QStringLiteral("\"modifiers\" holds a value that is not a text");
                return std::nullopt;
            }
            names << v.toString();
        }
    } else {
        *error = QStringLiteral("\"modifiers\" is neither a text nor a list");
        return std::nullopt;
    }
    Qt::KeyboardModifiers out;
    for (const QString& raw : std::as_const(names)) {
        const QString n = raw.trimmed().toLower();
        if (n == QLatin1String("ctrl") || n == QLatin1String("control"))
            out |= Qt::ControlModifier;
        else if (n == QLatin1String("shift"))
            out |= Qt::ShiftModifier;
        else if (n == QLatin1String("alt"))
            out |= Qt::AltModifier;
        else if (n == QLatin1String("meta"))
            out |= Qt::MetaModifier;
        else {
            *error = QStringLiteral("unknown modifier \"%1\"").arg(raw);
            return std::nullopt;
        }
    }
    return out;
}

// The key of a text such as "Escape", "F11", "a" or "Ctrl+F", or of a Qt::Key number.
bool readKey(const QJsonObject& o, AutomationCommand& c, QString* error) {
    const QJsonValue key = o.value(QLatin1String("key"));
    if (key.isDouble()) {
        // toInt() gives 0 for a number that is not whole, so 1.5 is refused by the same test as 0
        // and negatives.
        c.key = key.toInt();
        if (c.key <= 0) {
            *error = QStringLiteral("\"key\" is not a key code");
            return false;
        }
    } else if (key.isString() && !key.toString().isEmpty()) {
        const QKeySequence sequence =
            QKeySequence::fromString(key.toString(), QKeySequence::PortableText);
        // A text with several chords, such as "Ctrl+K, Ctrl+C", is refused because a command sends
        // a single press.
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
            *error = QStringLiteral("unknown key \"%1\"").arg(key.toString());
            return false;
        }
        c.key = sequence[0].key();
        c.modifiers = sequence[0].keyboardModifiers();
    } else {
        *error = QStringLiteral("\"key\" is missing");
        return false;
    }
    const std::optional<Qt::KeyboardModifiers> mods =
        modifiersOf(o.value(QLatin1String("modifiers")), error);
    if (!mods)
        return false;
    // Adds to the modifiers from the key text: "Ctrl+F" with "modifiers" of "shift" is sent as
    // Ctrl+Shift+F. For a numeric key this field is their only source.
    c.modifiers |= *mods;
    return true;
}

// `required` excuses only an absent field. One that is present but empty or not a text is an error
// in both cases.
bool readObjectName(const QJsonObject& o, AutomationCommand& c, QString* error, bool required) {
    const QJsonValue v = o.value(QLatin1String("objectName"));
    if (v.isUndefined() && !required)
        return true;
    if (!v.isString() || v.toString().isEmpty()) {
        *error = QStringLiteral("\"objectName\" is missing");
        return false;
    }
    c.objectName = v.toString();
    return true;
}

// An absent field keeps the default of the command. Zero is allowed: poll() then still checks at
// once and once more on its first tick before it gives up.
bool readTimeout(const QJsonObject& o, AutomationCommand& c, QString* error) {
    const QJsonValue v = o.value(QLatin1String("timeoutMs"));
    if (v.isUndefined())
        return true;
    if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 600000) {
        *error = QStringLiteral("\"timeoutMs\" is not a number of milliseconds up to 600000");
        return false;
    }
    c.timeoutMs = v.toInt();
    return true;
}

bool readText(const QJsonObject& o, const char* field, QString& out, QString* error) {
    const QJsonValue v = o.value(QLatin1String(field));
    if (!v.isString() || v.toString().isEmpty()) {
        *error = QStringLiteral("\"%1\" is missing").arg(QLatin1String(field));
        return false;
    }
    out = v.toString();
    return true;
}

bool readSize(const QJsonObject& o, AutomationCommand& c, QString* error) {
    const QJsonValue w = o.value(QLatin1String("width"));
    const QJsonValue h = o.value(QLatin1String("height"));
    // A fraction such as 800.5 reads as 0 through toInt() and so fails the lower bound.
    if (!w.isDouble() || !h.isDouble() || w.toInt() < 1 || h.toInt() < 1 || w.toInt() > 16384 ||
        h.toInt() > 16384) {
        *error = QStringLiteral("\"width\" and \"height\" must be whole numbers from 1 to 16384");
        return false;
    }
    c.size = QSize(w.toInt(), h.toInt());
    return true;
}

// Either sign is accepted, because runPointer() and runPixel() count negative values from the
// right or bottom edge.
bool readPoint(const QJsonObject& o, AutomationCommand& c, QString* error) {
    const QJsonValue x = o.value(QLatin1String("x"));
    const QJsonValue y = o.value(QLatin1String("y"));
    if (!x.isDouble() || !y.isDouble()) {
        *error = QStringLiteral("\"x\" and \"y\" must be numbers");
        return false;
    }
    c.point = QPointF(x.toDouble(), y.toDouble());
    return true;
}

// The text a key press of `key` types, as a keyboard would give it.
QString typedText(int key, Qt::KeyboardModifiers modifiers) {
    // With one of these held the press is a shortcut, so it carries no text that a field could
    // insert.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (key == Qt::Key_Tab)
        return QStringLiteral("\t");
    // In this range Qt's key codes equal the character codes, with letters in upper case. That is
    // why Key_A types "a" here, and "A" only with Shift.
    if (key < 0x20 || key > 0x7e)
        return QString();
    const QChar ch(key);
    return (modifiers & Qt::ShiftModifier) ? QString(ch) : QString(ch.toLower());
}

// The reverse of typedText(): 'a' becomes 'A', which is 0x41 and so Key_A. A character outside
// printable ASCII, such as 'é', gives Key_unknown, but runType() still sends the character itself
// as the text of the event.
int keyOfChar(QChar ch) {
    if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
        return Qt::Key_Return;
    if (ch == QLatin1Char('\t'))
        return Qt::Key_Tab;
    const char16_t u = ch.toUpper().unicode();
    if (u >= 0x20 && u <= 0x7e)
        return u;
    return Qt::Key_unknown;
}

// sendEvent() delivers before it returns, so the events can live on the stack and the press has
// been handled before the release is sent.
void sendKey(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window, &release);
}

}  // namespace

// The result holds either a command or an error text. Each branch sets the kind and then reads its
// fields, joined by && so that the error describes the first bad field. Fields a command does not
// use are ignored.
AutomationParse parseAutomationCommand(QByteArrayView line) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed().toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("not JSON: ") + parseError.errorString()};
    if (!doc.isObject())
        return {std::nullopt, QStringLiteral("not a JSON object")};
    const QJsonObject o = doc.object();
    // A "cmd" that is not a text becomes an empty one and is reported as missing.
    const QString cmd = o.value(QLatin1String("cmd")).toString();

    AutomationCommand c;
    QString error;
    bool ok = false;
    if (cmd == QLatin1String("wait")) {
        c.kind = AutomationCommand::Kind::Wait;
        ok = readObjectName(o, c, &error, false) && readTimeout(o, c, &error);
    } else if (cmd == QLatin1String("click")) {
        c.kind = AutomationCommand::Kind::Click;
        ok = readObjectName(o, c, &error, true) && readTimeout(o, c, &error);
    } else if (cmd == QLatin1String("hover") || cmd == QLatin1String("rightClick")) {
        c.kind = cmd == QLatin1String("hover") ? AutomationCommand::Kind::Hover
                                               : AutomationCommand::Kind::RightClick;
        ok = readObjectName(o, c, &error, true);
        // One coordinate alone is enough to demand both, so "x" without "y" is an error. With
        // neither, hasPoint keeps its default and the pointer goes to the middle of the item.
        if (ok && (o.contains(QLatin1String("x")) || o.contains(QLatin1String("y")))) {
            ok = readPoint(o, c, &error);
            c.hasPoint = ok;
        }
    } else if (cmd == QLatin1String("key")) {
        c.kind = AutomationCommand::Kind::Key;
        ok = readKey(o, c, &error);
    } else if (cmd == QLatin1String("type")) {
        c.kind = AutomationCommand::Kind::Type;
        ok = readText(o, "text", c.text, &error);
    } else if (cmd == QLatin1String("resize")) {
        c.kind = AutomationCommand::Kind::Resize;
        ok = readSize(o, c, &error);
    } else if (cmd == QLatin1String("shot")) {
        c.kind = AutomationCommand::Kind::Shot;
        ok = readText(o, "path", c.path, &error);
        // A relative path would be resolved against the application's working directory, which
        // need not be the driver's.
        if (ok && !QFileInfo(c.path).isAbsolute()) {
            error = QStringLiteral("\"path\" is not an absolute path");
            ok = false;
        }
    } else if (cmd == QLatin1String("property")) {
        c.kind = AutomationCommand::Kind::Property;
        ok = readObjectName(o, c, &error, true) && readText(o, "name", c.name, &error);
    } else if (cmd == QLatin1String("call")) {
        c.kind = AutomationCommand::Kind::Call;
        ok = readObjectName(o, c, &error, true) && readText(o, "method", c.name, &error);
    } else if (cmd == QLatin1String("pixel")) {
        c.kind = AutomationCommand::Kind::Pixel;
        ok = readObjectName(o, c, &error, false) && readPoint(o, c, &error);
    } else if (cmd == QLatin1String("push")) {
        c.kind = AutomationCommand::Kind::Push;
        ok = readText(o, "qml", c.text, &error);
    } else if (cmd == QLatin1String("park")) {
        c.kind = AutomationCommand::Kind::Park;
        ok = true;
    } else if (cmd == QLatin1String("quit")) {
        c.kind = AutomationCommand::Kind::Quit;
        ok = true;
    } else if (cmd.isEmpty()) {
        error = QStringLiteral("\"cmd\" is missing");
    } else {
        error = QStringLiteral("unknown command \"%1\"").arg(cmd);
    }
    if (!ok)
        return {std::nullopt, error};
    return {c, QString()};
}

// Extra fields go in after "ok" and would replace it under the same name. Compact JSON has no line
// breaks, so the newline marks the end of the reply and the driver can read by lines.
QByteArray automationReply(bool ok, const QJsonObject& extra, const QString& error) {
    QJsonObject reply{{QStringLiteral("ok"), ok}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        reply.insert(it.key(), it.value());
    if (!ok)
        reply.insert(QStringLiteral("error"), error);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n';
}

// Does nothing unless the environment variable names a socket path. Call it after the engine has
// loaded its main window, because both the constructor and addTourHooks() look for that window
// just once.
void Automation::startIfRequested(QQmlApplicationEngine& engine) {
    const QString path = qEnvironmentVariable(kVariable);
    if (path.isEmpty())
        return;
    auto* automation = new Automation(engine, path);
    if (!automation->listen()) {
        qWarning("automation: cannot listen on %s", qPrintable(path));
        delete automation;
        return;
    }
    automation->addTourHooks();
}

// The engine is the parent and so frees this object. The frame counter is connected only here:
// with no main window yet, _frames would stay at 0 and every wait for a frame would run to its
// limit.
Automation::Automation(QQmlApplicationEngine& engine, QString socketPath)
    : QObject(&engine), _engine(engine), _socketPath(std::move(socketPath)) {
    _ticker = new QTimer(this);
    _ticker->setInterval(kTickMs);
    connect(_ticker, &QTimer::timeout, this, [this] {
        if (!_check)
            return;
        // The check comes before the deadline, so a condition that turns true by the last tick
        // still counts as met.
        const bool met = _check();
        if (!met && nowMs() < _deadline)
            return;
        _ticker->stop();
        // The slot is emptied before the completion runs, because that may start another poll(),
        // as runShot() does between loading and settling. Clearing afterwards would wipe out the
        // new wait. The local copy also keeps the function alive while it runs.
        auto done = std::move(_done);
        _check = nullptr;
        _done = nullptr;
        done(met);
    });
    if (QQuickWindow* window = mainWindow()) {
        // The signal may come from the render thread. With `this` as context it is queued to this
        // object's thread, so the two fields need no lock.
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            ++_frames;
            _lastFrameMs = nowMs();
        });
    }
}

Automation::~Automation() = default;

bool Automation::listen() {
    _server = new QLocalServer(this);
    // Limits the socket to the user who runs the application.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left behind by a process that crashed would make listen() fail.
    QLocalServer::removeServer(_socketPath);
    if (!_server->listen(_socketPath))
        return false;
    connect(_server, &QLocalServer::newConnection, this, &Automation::onConnection);
    return true;
}

void Automation::onConnection() {
    // One signal may stand for several waiting connections, so all are taken and the last becomes
    // the client.
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        // One driver at a time: a newer connection takes over.
        if (_client)
            _client->disconnectFromServer();
        _client = socket;
        // Commands the former client had queued are dropped with it.
        _pending.clear();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void Automation::onReadyRead(QLocalSocket* socket) {
    // A socket that has been replaced can still deliver data, which must not mix with the new
    // client's commands.
    if (socket != _client)
        return;
    // Only whole lines are taken: half a command stays in the socket's buffer until its newline
    // arrives. Blank lines get no reply.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        if (!line.trimmed().isEmpty())
            _pending.append(line);
    }
    runNext();
}

// Called when data arrives and again after each finished command. While one is running it returns
// at once and the new lines simply stay queued.
void Automation::runNext() {
    if (_busy || _pending.isEmpty() || !_client)
        return;
    const AutomationParse parsed = parseAutomationCommand(_pending.takeFirst());
    // Set before the parse result is looked at, since a bad line also ends in finish(), which
    // clears it. Such a line gets an error reply and the queue goes on.
    _busy = true;
    if (!parsed.command) {
        finish(false, {}, parsed.error);
        return;
    }
    const AutomationCommand& c = *parsed.command;
    switch (c.kind) {
        case AutomationCommand::Kind::Wait:
            return runWait(c);
        case AutomationCommand::Kind::Click:
            return runClick(c);
        case AutomationCommand::Kind::Hover:
            return runPointer(c, Qt::NoButton);
        case AutomationCommand::Kind::RightClick:
            return runPointer(c, Qt::RightButton);
        case AutomationCommand::Kind::Key:
            return runKey(c);
        case AutomationCommand::Kind::Type:
            return runType(c);
        case AutomationCommand::Kind::Resize:
            return runResize(c);
        case AutomationCommand::Kind::Shot:
            return runShot(c);
        case AutomationCommand::Kind::Property:
            return runProperty(c);
        case AutomationCommand::Kind::Call:
            return runCall(c);
        case AutomationCommand::Kind::Pixel:
            return runPixel(c);
        case AutomationCommand::Kind::Push:
            return runPush(c);
        case AutomationCommand::Kind::Park:
            return runPark();
        case AutomationCommand::Kind::Quit:
            // The reply is written and flushed first. The quit is posted to the event loop, so
            // this call returns before the application begins to shut down.
            finish(true);
            if (_client)
                _client->flush();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
    }
}

// Ends the running command: replies if a client is still there, frees _busy and schedules the next
// one. A run method must return right after calling it, as a second call would send a second reply
// and let two commands overlap.
void Automation::finish(bool ok, const QJsonObject& extra, const QString& error) {
    if (_client) {
        _client->write(automationReply(ok, extra, error));
        _client->flush();
    }
    _busy = false;
    // The next command starts from the event loop, after this one's events.
    QTimer::singleShot(0, this, &Automation::runNext);
}

// The first check is made right here, so `done` may run before poll() returns. There is room for
// one wait only: a second call before the first has ended would replace its check and completion.
void Automation::poll(int timeoutMs, std::function<bool()> check, std::function<void(bool)> done) {
    if (check()) {
        done(true);
        return;
    }
    _deadline = nowMs() + timeoutMs;
    _check = std::move(check);
    _done = std::move(done);
    _ticker->start();
}

// The first root object that is a Qt Quick window, or null when there is none, which callers turn
// into an error reply.
QQuickWindow* Automation::mainWindow() const {
    for (QObject* root : _engine.rootObjects()) {
        if (auto* window = qobject_cast<QQuickWindow*>(root))
            return window;
    }
    return nullptr;
}

// The main window comes first so that find() prefers its objects to those of the other windows.
QList<QQuickWindow*> Automation::windows() const {
    QList<QQuickWindow*> out;
    if (QQuickWindow* main = mainWindow())
        out << main;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(w); quick && !out.contains(quick))
            out << quick;
    }
    return out;
}

// An item counts as shown when its window and the item are visible and it has an area. Opacity and
// position are not looked at, so an item scrolled out of view still counts. An object without a
// "visible" property does not.
bool Automation::isShown(QObject* object) {
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        return item->window() && item->window()->isVisible() && item->isVisible() &&
               item->width() > 0 && item->height() > 0;
    }
    if (auto* window = qobject_cast<QWindow*>(object))
        return window->isVisible();
    // A popup and the like: its own "visible".
    const QVariant visible = object->property("visible");
    return visible.isValid() && visible.toBool();
}

// Returns the first shown match, or else the first hidden one, or null. Keeping the hidden match
// lets runWait() tell "not shown" from "no object named". Callers that send pointer events must
// therefore test isShown() again, while property reads and calls accept hidden objects.
QObject* Automation::find(const QString& objectName) const {
    QObject* fallback = nullptr;
    for (QQuickWindow* window : windows()) {
        if (window->objectName() == objectName) {
            if (isShown(window))
                return window;
            fallback = fallback ? fallback : window;
        }
        // The visual tree (a Loader's or a StackView's pages, the popup layer) and
        // then the object tree (popups and other non-visual objects).
        QList<QQuickItem*> items{window->contentItem()};
        // Taken from the front and added at the back, the items are visited level by level, so of
        // two shown matches the one nearer the root wins.
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (!item)
                continue;
            if (item->objectName() == objectName) {
                if (isShown(item))
                    return item;
                fallback = fallback ? fallback : item;
            }
            items.append(item->childItems());
        }
        for (QObject* o : window->findChildren<QObject*>(objectName)) {
            if (isShown(o))
                return o;
            fallback = fallback ? fallback : o;
        }
    }
    return fallback;
}

// Without a name it waits for the main window to be exposed and to have drawn its first frame.
// With one it waits for a shown object of that name.
void Automation::runWait(const AutomationCommand& command) {
    if (command.objectName.isEmpty()) {
        poll(
            command.timeoutMs,
            [this] {
                QQuickWindow* window = mainWindow();
                return window && window->isExposed() && _frames > 0;
            },
            [this, command](bool met) {
                if (met)
                    return finish(true);
                finish(
                    false, {},
                    QStringLiteral("the window drew no frame within %1 ms").arg(command.timeoutMs));
            });
        return;
    }
    // The functions given to poll() hold copies: the command lives in runNext(), which has
    // returned by the time the ticker calls them.
    const QString name = command.objectName;
    poll(
        command.timeoutMs,
        [this, name] {
            QObject* o = find(name);
            return o && isShown(o);
        },
        [this, command](bool met) {
            if (met)
                return finish(true);
            // Looked up again only to choose the message: the object is there but hidden, or there
            // is none.
            const bool exists = find(command.objectName) != nullptr;
            finish(
                false, {},
                QStringLiteral("%1 \"%2\" within %3 ms")
                    .arg(exists ? QStringLiteral("not shown:") : QStringLiteral("no object named"),
                         command.objectName)
                    .arg(command.timeoutMs));
        });
}

void Automation::runClick(const AutomationCommand& command) {
    QObject* target = find(command.objectName);
    auto* item = qobject_cast<QQuickItem*>(target);
    // A popup is not an item itself, so the item that holds its content is clicked instead.
    if (!item && target)
        item = qvariant_cast<QQuickItem*>(target->property("contentItem"));
    if (!item || !isShown(item) || !item->window())
        return finish(false, {},
                      QStringLiteral("no shown item named \"%1\"").arg(command.objectName));
    QQuickWindow* window = item->window();
    // The middle of the item in window coordinates, which are also what the reply reports.
    const QPointF local = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window->mapToGlobal(local);
    // A move goes first so that hover handling sees the pointer arrive before the press, as with a
    // real mouse.
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    // The list of held buttons is the state after the event, so the left button is in it for the
    // press and no longer for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    finish(true, {{QStringLiteral("x"), local.x()}, {QStringLiteral("y"), local.y()}});
}

// With Qt::NoButton this only moves the pointer there and leaves it, so the hover lasts for a
// following shot until another pointer event or runPark() ends it.
void Automation::runPointer(const AutomationCommand& command, Qt::MouseButton button) {
    auto* item = qobject_cast<QQuickItem*>(find(command.objectName));
    if (!item || !isShown(item) || !item->window())
        return finish(false, {},
                      QStringLiteral("no shown item named \"%1\"").arg(command.objectName));
    QQuickWindow* window = item->window();
    QPointF at(item->width() / 2, item->height() / 2);
    if (command.hasPoint) {
        at = command.point;
        // Negative values count from the far edge: x = -10 on an item 200 wide becomes 190.
        if (at.x() < 0)
            at.setX(item->width() + at.x());
        if (at.y() < 0)
            at.setY(item->height() + at.y());
    }
    const QPointF local = item->mapToScene(at);
    const QPointF global = window->mapToGlobal(local);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    if (button != Qt::NoButton) {
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
    }
    finish(true, {{QStringLiteral("x"), local.x()}, {QStringLiteral("y"), local.y()}});
}

void Automation::runKey(const AutomationCommand& command) {
    QQuickWindow* window = mainWindow();
    if (!window)
        return finish(false, {}, QStringLiteral("no window"));
    // Sent to the window rather than to an item, so Qt Quick passes it to whichever item has the
    // active focus.
    sendKey(window, command.key, command.modifiers, typedText(command.key, command.modifiers));
    finish(true);
}

void Automation::runType(const AutomationCommand& command) {
    QQuickWindow* window = mainWindow();
    if (!window)
        return finish(false, {}, QStringLiteral("no window"));
    // Every character is a full press and release. No modifier is sent, so "A" arrives as Key_A
    // with the text "A" but without Shift, and a newline as Key_Return.
    for (const QChar ch : command.text)
        sendKey(window, keyOfChar(ch), Qt::NoModifier, QString(ch));
    finish(true);
}

void Automation::runResize(const AutomationCommand& command) {
    QQuickWindow* window = mainWindow();
    if (!window)
        return finish(false, {}, QStringLiteral("no window"));
    const QSize size = command.size;
    window->setPosition(0, 0);
    window->resize(size);
    const quint64 framesBefore = _frames;
    poll(
        kResizeLimitMs,
        [this, window, size, framesBefore] {
            // A player window sizes itself to its video when that size
            // arrives, which may be just after this resize: the size asked
            // for again.
            if (window->size() != size) {
                window->resize(size);
                return false;
            }
            // The content item follows the window's size in a step of its own, and the page is
            // laid out from it, so both sizes must match.
            if (window->contentItem()->size() != QSizeF(size))
                return false;
            // A frame drawn at the new size (at once when the size did not change).
            if (_frames > framesBefore)
                return true;
            window->requestUpdate();
            return false;
        },
        [this, window, size](bool met) {
            if (met)
                return finish(true);
            finish(false, {},
                   QStringLiteral("the window is %1x%2, not %3x%4")
                       .arg(window->width())
                       .arg(window->height())
                       .arg(size.width())
                       .arg(size.height()));
        });
}

// Works in three stages: wait for loading items, wait for the window to settle, then grab. Running
// out of time in either wait does not fail the command. The shot is taken anyway, after about 25
// seconds at worst, and "loading" in the reply names an item that was still not done.
void Automation::runShot(const AutomationCommand& command) {
    QQuickWindow* window = mainWindow();
    if (!window)
        return finish(false, {}, QStringLiteral("no window"));
    const QString path = command.path;
    // First the page's load: its pictures in, its placeholders gone (at the
    // limit for a page that stays loading).
    poll(
        kLoadedLimitMs, [this] { return !loadingItem(); },
        [this, window, path](bool) {
            // Then the window settled (a playing video never does).
            afterSettling(window, [this, window, path] {
                const QImage image = window->grabWindow();
                if (image.isNull())
                    return finish(false, {}, QStringLiteral("the window could not be grabbed"));
                // The result is not looked at because a folder that could not be made shows up as
                // a failed save.
                QDir().mkpath(QFileInfo(path).absolutePath());
                if (!image.save(path, "PNG"))
                    return finish(false, {}, QStringLiteral("cannot write %1").arg(path));
                // The size is in device pixels: a window 1280 wide on a screen with a ratio of 2
                // is reported as 2560.
                QJsonObject reply{{QStringLiteral("width"), image.width()},
                                  {QStringLiteral("height"), image.height()}};
                // Taken still loading: what was, for the tour's log.
                if (QQuickItem* loading = loadingItem())
                    reply.insert(QStringLiteral("loading"),
                                 loading->objectName().isEmpty()
                                     ? QString::fromLatin1(loading->metaObject()->className())
                                     : loading->objectName());
                finish(true, reply);
            });
        });
}

// Runs `then` once, whether the window came to rest or the limit passed. The frame count is that
// of the main window, so `window` has to be that one.
void Automation::afterSettling(QQuickWindow* window, std::function<void()> then) {
    const quint64 framesBefore = _frames;
    // update(), not requestUpdate(): a settled window draws no frame for a
    // mere request, and the wait would run to its limit.
    window->update();
    // After the next frame, once nothing has been drawn for a while (the
    // animations have run out), or at the limit for one that never ends.
    poll(
        kSettleLimitMs,
        [this, framesBefore] {
            // Both halves are needed. A window idle for minutes would pass the quiet test at once,
            // before the update asked for above is drawn. With that frame drawn at 1000 ms and
            // none after it, the first tick from 1300 ms on passes.
            return _frames > framesBefore && nowMs() - _lastFrameMs >= kQuietMs;
        },
        [then = std::move(then)](bool) { then(); });
}

// Returns the first item found that is still loading, or null when there is none or no window.
// runShot() uses it both as the condition to wait for and to report what was left.
QQuickItem* Automation::loadingItem() const {
    QQuickWindow* window = mainWindow();
    if (!window)
        return nullptr;
    QList<QQuickItem*> items{window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeLast();
        // Skips the children as well, so a picture loading inside a hidden or fully transparent
        // page does not hold up a shot.
        if (!item || !item->isVisible() || item->opacity() <= 0)
            continue;
        // Image.Loading; a shimmer is what a page shows until its data came.
        if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
            return item;
        // The class name of a QML type begins with the name of its file, so this matches any
        // component with "Shimmer" in its name.
        if (QByteArray(item->metaObject()->className()).contains("Shimmer"))
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// Ends hovering before a shot. Two steps are needed because the events sent by runPointer() never
// move the system's pointer, so moving that one alone could leave an item hovered.
void Automation::runPark() {
    QQuickWindow* window = mainWindow();
    if (!window)
        return finish(false, {}, QStringLiteral("no window"));
    // The system's pointer to a corner of the screen outside the window,
    // where the screen has one (a window as big as the screen has none).
    if (QScreen* screen = window->screen()) {
        const QPoint corner = screen->geometry().bottomRight();
        if (!window->frameGeometry().contains(corner))
            QCursor::setPos(screen, corner);
    }
    // And for Qt Quick: the pointer moved off the window, then left it, so
    // every hover of its items ends.
    const QPointF outside(-1, -1);
    QMouseEvent move(QEvent::MouseMove, outside, window->mapToGlobal(outside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    finish(true);
}

// Reads from hidden objects too, since find() falls back to them. An invalid value means the
// object has no such property and is reported as an error.
void Automation::runProperty(const AutomationCommand& command) {
    QObject* target = find(command.objectName);
    if (!target)
        return finish(false, {}, QStringLiteral("no object named \"%1\"").arg(command.objectName));
    const QVariant value = target->property(command.name.toUtf8().constData());
    if (!value.isValid())
        return finish(
            false, {},
            QStringLiteral("\"%1\" has no property \"%2\"").arg(command.objectName, command.name));
    QJsonValue json = QJsonValue::fromVariant(value);
    // A value that became JSON null without being null itself is given as its text, so a null in
    // the reply stands for a value that really is null.
    if (json.isNull() && !value.isNull())
        json = value.toString();
    finish(true, {{QStringLiteral("value"), json}});
}

// Adds a helper item to the main window so that find() can reach the objects in it by name. If it
// cannot be made, only a warning is logged and the other commands work as before.
void Automation::addTourHooks() {
    QQuickWindow* window = mainWindow();
    if (!window)
        return;
    QQmlComponent component(&_engine);
    component.setData("import Zirv.Ui\nTourPopups {}\n", QUrl());
    QObject* hooks = component.create();
    auto* item = qobject_cast<QQuickItem*>(hooks);
    // Null both when creation failed and when the result is not an item; deleting a null `hooks`
    // does nothing.
    if (!item) {
        qWarning("automation: no tour hooks: %s", qPrintable(component.errorString()));
        delete hooks;
        return;
    }
    // Two separate parents: the first owns the item and frees it with the window, the second puts
    // it in the visual tree.
    item->setParent(window);
    item->setParentItem(window->contentItem());
}

// Calls a method without arguments and asks for a QVariant, which is what a QML function without
// declared types returns. Hidden objects can be called too.
void Automation::runCall(const AutomationCommand& command) {
    QObject* target = find(command.objectName);
    if (!target)
        return finish(false, {}, QStringLiteral("no object named \"%1\"").arg(command.objectName));
    QVariant returned;
    const QByteArray method = command.name.toUtf8();
    // The direct connection runs the method to its end before this returns, so `returned` is
    // filled in when it is read below.
    if (!QMetaObject::invokeMethod(target, method.constData(), Qt::DirectConnection,
                                   Q_RETURN_ARG(QVariant, returned))) {
        return finish(
            false, {},
            QStringLiteral("\"%1\" has no method \"%2\"").arg(command.objectName, command.name));
    }
    QJsonValue json = QJsonValue::fromVariant(returned);
    // A method that returns nothing leaves no valid value, and the reply then holds null rather
    // than an empty text.
    if (json.isNull() && returned.isValid() && !returned.isNull())
        json = returned.toString();
    finish(true, {{QStringLiteral("value"), json}});
}

void Automation::runPixel(const AutomationCommand& command) {
    QQuickWindow* window = mainWindow();
    if (!window)
        return finish(false, {}, QStringLiteral("no window"));
    // Read once the window has settled: an item still moving in would be
    // probed where it started.
    afterSettling(window, [this, window, command] {
        // The item is looked up and measured in here, after the wait, so its position is the final
        // one. With a name the point is relative to that item, without one to the window.
        QPointF scene = command.point;
        if (!command.objectName.isEmpty()) {
            auto* item = qobject_cast<QQuickItem*>(find(command.objectName));
            if (!item || !isShown(item))
                return finish(false, {},
                              QStringLiteral("no shown item named \"%1\"").arg(command.objectName));
            QPointF local = command.point;
            if (local.x() < 0)
                local.setX(item->width() + local.x());
            if (local.y() < 0)
                local.setY(item->height() + local.y());
            scene = item->mapToScene(local);
        } else {
            // Here too negatives count from the far edge: x = -1 in a window 1280 wide is 1279,
            // the last column.
            if (scene.x() < 0)
                scene.setX(window->width() + scene.x());
            if (scene.y() < 0)
                scene.setY(window->height() + scene.y());
        }
        const QImage image = window->grabWindow();
        const double ratio = image.devicePixelRatio();
        // The scene is measured in logical units, the image in device pixels: (100, 50) at a ratio
        // of 1.5 is read at (150, 75).
        const QPoint at(int(scene.x() * ratio), int(scene.y() * ratio));
        // Also refuses points outside the window, for which there is no colour to read.
        if (image.isNull() || !image.rect().contains(at))
            return finish(false, {}, QStringLiteral("no pixel there"));
        // Alpha comes first in this format, so opaque red is "#ffff0000".
        finish(true, {{QStringLiteral("value"), image.pixelColor(at).name(QColor::HexArgb)}});
    });
}

// Compiles QML text sent by the driver and pushes it as a page on the application's own navigation
// stack. The reply does not wait for the transition; a shot or pixel command that follows waits
// for the window to settle.
void Automation::runPush(const AutomationCommand& command) {
    auto* stack = qobject_cast<QQuickItem*>(find(QStringLiteral("rootNavigator")));
    if (!stack || !qmlContext(stack))
        return finish(false, {}, QStringLiteral("no \"rootNavigator\" stack"));
    // Owned by the stack, which keeps using it while the page is shown.
    auto* component = new QQmlComponent(&_engine, stack);
    component->setData(command.text.toUtf8(), QUrl());
    // Text that does not compile is reported to the driver with the QML error, and the stack is
    // left as it was.
    if (component->isError()) {
        const QString error = component->errorString().trimmed();
        component->deleteLater();
        return finish(false, {}, error);
    }
    // A child of the stack's own context, so the page is reachable by name without adding that
    // name to the application's context. The stack owns it.
    auto* context = new QQmlContext(qmlContext(stack), stack);
    context->setContextProperty(QStringLiteral("automationPage"), component);
    // The stack is the scope object, so `push` resolves to its own method.
    QQmlExpression push(context, stack, QStringLiteral("push(automationPage)"));
    push.evaluate();
    if (push.hasError())
        return finish(false, {}, push.error().toString());
    // The depth counts the new page.
    finish(true, {{QStringLiteral("depth"), stack->property("depth").toInt()}});
}

#include "moc_automation.cpp"
