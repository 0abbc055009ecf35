// The start-up benchmark's yardstick: a bare Qt Quick window of the main
// window's size (a QQuickView of 1280x800 with nothing in it) on the same
// OpenGL path as the app. On its first swapped frame it prints
// "Startup mark: first frame at <ms>" (the monotonic clock) and stays until
// it is ended, so its memory can be read; with --quit it quits there.
#include <QGuiApplication>
#include <QQuickView>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

int main(int argc, char* argv[]) {
    bool quit = false;
    for (int i = 1; i < argc; ++i)
        quit = quit || std::strcmp(argv[i], "--quit") == 0;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.resize(1280, 800);
    std::atomic_bool once{false};
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            if (once.exchange(true))
                return;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("Startup mark: first frame at %.3f\n",
                        double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
            std::fflush(stdout);
            if (quit)
                QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    view.show();
    return app.exec();
}
