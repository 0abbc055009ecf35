/*
 * Controls one window for the whole process through a guarded pointer that prepare sets and that
 * turns null when the window is destroyed. Without a window the show, state and drag calls do
 * nothing and the state queries answer false, while resizeCentredUnderPointer throws. Window
 * states are read live from the window; the one thing remembered is whether it was maximized
 * before setFullScreen took it to full screen.
 */
#include "shared/ui/window_facility.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <stdexcept>

WindowFacility& WindowFacility::instance() {
    static WindowFacility* facility = new WindowFacility();  // lives as long as the process
    return *facility;
}

WindowFacility* WindowFacility::create(QQmlEngine*, QJSEngine*) {
    // QML would otherwise take ownership of the object a singleton factory returns and delete it
    // with the engine, though C++ callers still hold it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void WindowFacility::ensureAvailable() {
    // The cast fails both without an application object and with a plain QCoreApplication, so the
    // application must be constructed before this is called.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        throw std::runtime_error("no GUI application");
    }
    if (!QGuiApplication::primaryScreen()) {
        throw std::runtime_error("the platform \"" + QGuiApplication::platformName().toStdString() +
                                 "\" has no screen");
    }
}

void WindowFacility::prepare(QQuickWindow& window, const Options& options) {
    // Preparing another window drops the connection to the earlier one, whose state changes are
    // then no longer reported.
    if (_window) {
        disconnect(_window, nullptr, this, nullptr);
    }
    _window = &window;
    // Only the window type bits are cleared; the other flags the window came with are kept.
    Qt::WindowFlags flags =
        (window.flags() & ~Qt::WindowType_Mask) | Qt::Window | Qt::FramelessWindowHint;
    window.setFlags(flags);
    window.setColor(Qt::black);
    window.resize(options.size);
    if (options.centred) {
        if (QScreen* screen =
                window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // On an area of 1920 x 1040 at the origin, a window of 1280 x 800 goes to 320, 120.
            window.setPosition(area.x() + (area.width() - options.size.width()) / 2,
                               area.y() + (area.height() - options.size.height()) / 2);
        }
    }
    // Signal to signal: each state change of the window notifies both the fullScreen and the
    // maximized property.
    connect(&window, &QWindow::windowStateChanged, this, &WindowFacility::windowStateChanged);
}

void WindowFacility::showAndFocus() {
    if (!_window) {
        return;
    }
    _window->show();
    _window->requestActivate();
}

bool WindowFacility::isFullScreen() const {
    return _window && (_window->windowStates() & Qt::WindowFullScreen);
}

void WindowFacility::setFullScreen(bool on) {
    if (!_window) {
        return;
    }
    const Qt::WindowStates states = _window->windowStates();
    if (on) {
        // Returning here keeps a repeated call from overwriting the remembered state while already
        // in full screen.
        if (states & Qt::WindowFullScreen) {
            return;
        }
        _maximizedBeforeFullScreen = states & Qt::WindowMaximized;
        _window->showFullScreen();
        return;
    }
    // Leaving a state the window is not in changes nothing (a maximized
    // window stays maximized); otherwise the window goes back to the state
    // it had before.
    if (!(states & Qt::WindowFullScreen)) {
        return;
    }
    if (_maximizedBeforeFullScreen) {
        _window->showMaximized();
    } else {
        _window->showNormal();
    }
}

bool WindowFacility::isMaximized() const {
    return _window && (_window->windowStates() & Qt::WindowMaximized);
}

void WindowFacility::maximize() {
    if (_window) {
        _window->showMaximized();
    }
}

// Goes to the normal state from maximized, minimized or full screen alike, without consulting the
// remembered maximized state.
void WindowFacility::restore() {
    if (_window) {
        _window->showNormal();
    }
}

void WindowFacility::minimize() {
    if (_window) {
        _window->showMinimized();
    }
}

void WindowFacility::close() {
    if (_window) {
        _window->close();
    }
}

void WindowFacility::startDrag() {
    if (_window) {
        // The result is not checked: on a platform without system moves the window stays where it
        // is.
        _window->startSystemMove();
    }
}

QRect WindowFacility::displayAreaUnderPointer() const {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowFacility::resizeCentredUnderPointer(QSize size) {
    if (!_window)
        throw std::runtime_error("no window");
    // The size is applied even when there turns out to be no display to centre on. The centring
    // below uses the requested size, since the window system may apply the resize later; 2000 wide
    // on an area of 1920 starts at -40.
    _window->resize(size);
    const QRect area = displayAreaUnderPointer();
    if (area.isEmpty())
        return;
    _window->setPosition(area.x() + (area.width() - size.width()) / 2,
                         area.y() + (area.height() - size.height()) / 2);
}

#include "moc_window_facility.cpp"
