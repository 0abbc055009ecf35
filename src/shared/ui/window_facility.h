#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <QQuickWindow>

// The native window's services: full screen, maximise, restore, minimise,
// close and moving the frameless window by dragging, and the options the
// window starts with. One per process, over the root window.
class WindowFacility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY windowStateChanged)
    Q_PROPERTY(bool maximized READ isMaximized NOTIFY windowStateChanged)
public:
    struct Options {
        QSize size{1280, 800};
        bool centred = true;
        // The main window asks for its taskbar entry; other windows take
        // what the platform gives.
        bool showInTaskbar = true;
    };

    static WindowFacility& instance();
    static WindowFacility* create(class QQmlEngine*, class QJSEngine*);
    // Raises when this process cannot show windows at all.
    static void ensureAvailable();

    // Black background, no title bar, the size, centred on its screen.
    void prepare(QQuickWindow& window, const Options& options);
    void showAndFocus();
    QQuickWindow* window() const { return _window.data(); }

    bool isFullScreen() const;
    Q_INVOKABLE void setFullScreen(bool on);
    bool isMaximized() const;
    Q_INVOKABLE void maximize();
    Q_INVOKABLE void restore();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void close();
    // Hands a press in a drag area to the window manager, which moves the window.
    Q_INVOKABLE void startDrag();
    // The usable area of the display under the mouse pointer (the primary
    // display when the pointer is on none); empty without a display.
    QRect displayAreaUnderPointer() const;
    // Sets the window's size, then centres it on the display under the
    // pointer. Raises when there is no window.
    void resizeCentredUnderPointer(QSize size);

Q_SIGNALS:
    void windowStateChanged();

private:
    WindowFacility() = default;
    QPointer<QQuickWindow> _window;
    bool _maximizedBeforeFullScreen = false;
};
