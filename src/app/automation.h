#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class QTimer;

// One request of the automation channel, as read from one line of JSON:
//   {"cmd":"wait","objectName":"loginPage","timeoutMs":5000}
//   {"cmd":"wait"}                         the window is shown and has drawn a frame
//   {"cmd":"click","objectName":"signInButton"}
//   {"cmd":"hover","objectName":"resumeSectionCard0"}   the pointer moved to the item's centre,
//   {"cmd":"hover","objectName":"card","x":20,"y":-10}  or to a point of it (as "pixel" counts)
//   {"cmd":"rightClick","objectName":"resumeSectionCard0"}   a secondary click there
//   {"cmd":"key","key":"Escape","modifiers":["ctrl"]}   (or "key":"Ctrl+F")
//   {"cmd":"type","text":"alice"}
//   {"cmd":"resize","width":400,"height":800}
//   {"cmd":"park"}                         the pointer leaves the window: no hover stays
//   {"cmd":"shot","path":"/abs/file.png"}  once the window is drawn, settled and loaded
//                                          (no picture on its way, no loading placeholder)
//   {"cmd":"property","objectName":"loginPage","name":"visible"}
//   {"cmd":"call","objectName":"tourPopups","method":"openDialog"}   a method without arguments
//   {"cmd":"pixel","x":10,"y":-26}         the colour "#aarrggbb" of the window at a point;
//   {"cmd":"pixel","objectName":"popupDialog","x":20,"y":20}   or of an item, in its coordinates
//                                          (a negative coordinate counts from the far edge)
//   {"cmd":"push","qml":"import Zirv.Ui\nBackdropScaffold {}"}   a page made from
//                                          QML text, pushed on the "rootNavigator" stack
//   {"cmd":"quit"}
struct AutomationCommand {
    enum class Kind {
        Wait,
        Click,
        Hover,
        RightClick,
        Key,
        Type,
        Resize,
        Shot,
        Property,
        Call,
        Pixel,
        Push,
        Park,
        Quit
    };

    Kind kind = Kind::Wait;
    QString objectName;
    int timeoutMs = kDefaultTimeoutMs;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QSize size;
    QString path;
    QString name;
    QPointF point;
    // Whether "x" and "y" were given (hover and rightClick: else the centre).
    bool hasPoint = false;

    static constexpr int kDefaultTimeoutMs = 10000;

    bool operator==(const AutomationCommand&) const = default;
};

// A line parsed: the command, or the reason it was refused.
struct AutomationParse {
    std::optional<AutomationCommand> command;
    QString error;
};

AutomationParse parseAutomationCommand(QByteArrayView line);

// The reply line of a request: {"ok":true,...} or {"ok":false,"error":"..."}.
QByteArray automationReply(bool ok, const QJsonObject& extra = {}, const QString& error = {});

// A test-only remote control of the running window, used by the screenshot
// tour: it listens on a local socket only when ZIRV_AUTOMATION names one, reads
// one JSON command per line and answers each with one JSON line, in order.
// Items are found by their objectName in every Qt Quick window of the process.
class Automation : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kVariable = "ZIRV_AUTOMATION";

    // Opens the channel when the variable is set; the channel lives as long as
    // the engine. Does nothing otherwise.
    static void startIfRequested(QQmlApplicationEngine& engine);

    ~Automation() override;

private:
    Automation(QQmlApplicationEngine& engine, QString socketPath);
    bool listen();
    void onConnection();
    void onReadyRead(QLocalSocket* socket);
    void runNext();
    void finish(bool ok, const QJsonObject& extra = {}, const QString& error = {});

    void runWait(const AutomationCommand& command);
    void runClick(const AutomationCommand& command);
    // The pointer moved over an item (and with `button` pressed and released there).
    void runPointer(const AutomationCommand& command, Qt::MouseButton button);
    void runKey(const AutomationCommand& command);
    void runType(const AutomationCommand& command);
    void runResize(const AutomationCommand& command);
    void runShot(const AutomationCommand& command);
    void runProperty(const AutomationCommand& command);
    void runCall(const AutomationCommand& command);
    void runPixel(const AutomationCommand& command);
    // The tour's hooks into the shared popups, made once the channel is on.
    void addTourHooks();
    void runPush(const AutomationCommand& command);
    void runPark();
    // What shown in the window is still loading, if anything: a picture on
    // its way or a loading placeholder (a shimmer).
    QQuickItem* loadingItem() const;

    // Runs `then` once the window has drawn a frame and then nothing for a
    // while, or at the limit for a window that keeps drawing.
    void afterSettling(QQuickWindow* window, std::function<void()> then);
    // Calls `check` on every tick until it returns true or the time is up,
    // then `done` with whether it did.
    void poll(int timeoutMs, std::function<bool()> check, std::function<void(bool)> done);

    QQuickWindow* mainWindow() const;
    QList<QQuickWindow*> windows() const;
    // Items and other objects of that objectName; a shown item first.
    QObject* find(const QString& objectName) const;
    static bool isShown(QObject* object);

    QQmlApplicationEngine& _engine;
    QString _socketPath;
    QLocalServer* _server = nullptr;
    QPointer<QLocalSocket> _client;
    QList<QByteArray> _pending;
    bool _busy = false;
    QTimer* _ticker = nullptr;
    std::function<bool()> _check;
    std::function<void(bool)> _done;
    qint64 _deadline = 0;
    // Frames drawn by the main window, and when the last one was.
    quint64 _frames = 0;
    qint64 _lastFrameMs = 0;
};
