// zirv-fake-emby: the tests' fake Emby server as a process of its own, serving
// the tour's data set (support/fixtures/tour/library.json) over HTTP and the
// session WebSocket on 127.0.0.1 (or another loopback address), until it is
// killed.
//
//     zirv-fake-emby [--address-file FILE] [--data FILE] [--verbose]
//                    [--views-delay MS] [--rows-status CODE] [--stream FILE]
//                    [--playback-info-delay MS] [--stream-status CODE] [--stream-stall]
//                    [--stream-cut] [--host ADDRESS] [--revoke-after-sign-in]
//
// Prints its address ("http://127.0.0.1:<port>") as the first line of standard
// output, and writes it to FILE when asked (through a temporary file and a
// rename, so a reader never sees half of it).
//
// The player takes 127.0.0.1 for this machine and plays its streams as local
// files; a server on another loopback address (--host 127.0.0.2) is played as
// a server on the network would be. A network stream that ends before its
// length (--stream-cut) is a starved buffer, which the player shows as
// buffering while it opens the stream again.

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "support/fake_emby_server.h"
#include "support/fake_emby_socket.h"
#include "support/fake_stream_routes.h"
#include "support/tour_server.h"

int main(int argc, char* argv[]) {
    // Pictures are drawn with fonts, which need a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zirv-fake-emby"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A fake Emby server with the tour's data set, on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption addressFile(QStringLiteral("address-file"),
                                         QStringLiteral("Write the server's address to <file>."),
                                         QStringLiteral("file"));
    const QCommandLineOption dataFile(
        QStringLiteral("data"),
        QStringLiteral("Serve the data set in <file> instead of the built-in one."),
        QStringLiteral("file"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Print every request to standard error."));
    const QCommandLineOption viewsDelay(
        QStringLiteral("views-delay"),
        QStringLiteral("Answer the users' library views after <ms> milliseconds."),
        QStringLiteral("ms"));
    const QCommandLineOption rowsStatus(
        QStringLiteral("rows-status"),
        QStringLiteral("Answer the home rows with <code> (503: the maintenance reply)."),
        QStringLiteral("code"));
    const QCommandLineOption stream(
        QStringLiteral("stream"),
        QStringLiteral("Serve the video <file> (the tour's clip) as every item's stream."),
        QStringLiteral("file"));
    const QCommandLineOption playbackInfoDelay(
        QStringLiteral("playback-info-delay"),
        QStringLiteral("Answer the playback information after <ms> milliseconds."),
        QStringLiteral("ms"));
    const QCommandLineOption streamStatus(QStringLiteral("stream-status"),
                                          QStringLiteral("Refuse every item's stream with <code>."),
                                          QStringLiteral("code"));
    const QCommandLineOption streamStall(
        QStringLiteral("stream-stall"),
        QStringLiteral("Stop sending the stream after a quarter of its bytes (the player "
                       "buffers)."));
    const QCommandLineOption streamCut(
        QStringLiteral("stream-cut"),
        QStringLiteral("Break off every reply of the stream at a quarter of its bytes and close "
                       "the connection (a network player takes it for a starved buffer)."));
    const QCommandLineOption host(
        QStringLiteral("host"),
        QStringLiteral("Listen on the loopback <address> (127.0.0.0/8) instead of 127.0.0.1."),
        QStringLiteral("address"));
    const QCommandLineOption revokeAfterSignIn(
        QStringLiteral("revoke-after-sign-in"),
        QStringLiteral("Revoke every access token as soon as a sign-in has issued it (the next "
                       "request that carries it gets 401)."));
    parser.addOptions({addressFile, dataFile, verbose, viewsDelay, rowsStatus, stream,
                       playbackInfoDelay, streamStatus, streamStall, streamCut, host,
                       revokeAfterSignIn});
    parser.process(app);

    QString listenHost = QStringLiteral("127.0.0.1");
    if (parser.isSet(host)) {
        // Only this machine's own addresses: the fake server is never reachable from outside.
        const QHostAddress address(parser.value(host));
        if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
            std::fprintf(stderr, "zirv-fake-emby: %s is no loopback address\n",
                         qPrintable(parser.value(host)));
            return 2;
        }
        listenHost = address.toString();
    }

    std::shared_ptr<tour::TourLibrary> library;
    try {
        if (parser.isSet(dataFile)) {
            QFile file(parser.value(dataFile));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "zirv-fake-emby: cannot read %s\n",
                             qPrintable(parser.value(dataFile)));
                return 2;
            }
            library = tour::TourLibrary::fromJson(file.readAll());
        } else {
            library = tour::TourLibrary::builtIn();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zirv-fake-emby: %s\n", e.what());
        return 2;
    }

    FakeEmbyServer server(listenHost);
    tour::TourLibrary::Trouble trouble;
    trouble.viewsDelayMs = parser.value(viewsDelay).toInt();
    trouble.rowsStatus = parser.value(rowsStatus).toInt();
    trouble.playbackInfoDelayMs = parser.value(playbackInfoDelay).toInt();
    trouble.streamStatus = parser.value(streamStatus).toInt();
    trouble.clipStreams = parser.isSet(stream);
    trouble.revokeAfterSignIn = parser.isSet(revokeAfterSignIn);
    tour::TourLibrary::install(library, server, trouble);
    if (parser.isSet(stream) && trouble.streamStatus <= 0) {
        if (!QFile::exists(parser.value(stream))) {
            std::fprintf(stderr, "zirv-fake-emby: cannot read %s\n",
                         qPrintable(parser.value(stream)));
            return 2;
        }
        const std::shared_ptr<fake_stream::StreamControl> served =
            fake_stream::serveStaticStream(server, parser.value(stream));
        served->stallAtQuarter = parser.isSet(streamStall);
        served->cutAtQuarter = parser.isSet(streamCut);
    }
    FakeEmbySocket socket;
    socket.attachTo(server);
    // A long-running server keeps no log of what it answered.
    QObject::connect(&server, &FakeEmbyServer::requestReceived, &server,
                     [&server, logRequests = parser.isSet(verbose)](const RecordedRequest& r) {
                         if (logRequests) {
                             std::fprintf(stderr, "%s %s\n", r.method.constData(),
                                          r.rawTarget.constData());
                         }
                         if (server.requestCount() > 1000)
                             QMetaObject::invokeMethod(&server, &FakeEmbyServer::clearRequests,
                                                       Qt::QueuedConnection);
                     });

    const QString address = server.origin();
    if (parser.isSet(addressFile)) {
        QSaveFile file(parser.value(addressFile));
        if (!file.open(QIODevice::WriteOnly) || file.write(address.toUtf8() + '\n') < 0 ||
            !file.commit()) {
            std::fprintf(stderr, "zirv-fake-emby: cannot write %s\n",
                         qPrintable(parser.value(addressFile)));
            return 2;
        }
    }
    std::printf("%s\n", qPrintable(address));
    std::fflush(stdout);
    return app.exec();
}
