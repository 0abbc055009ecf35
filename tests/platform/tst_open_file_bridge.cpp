/*
 * Tests how a second process hands an opened file to the running main window over a local socket.
 * A fresh XDG_RUNTIME_DIR for each case gives the socket a path of its own, and the listener is
 * stopped after each case because it is shared by the whole process. The sending side runs in a
 * second thread while the test's thread keeps its event loop turning and serves. Paths that arrive
 * are appended to _opened, which the cases compare.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstring>

#include "platform/open_file_bridge.h"
#include "support/test_main.h"

namespace {

// A socket file nobody serves any more: bound, then left behind.
void leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The address was zero-initialised, so for a path shorter than sun_path the bytes after the
    // copy end the name.
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    ::close(fd);
    // Closing the descriptor does not unlink the name: the file stays on disk with no server
    // behind it.
    QVERIFY(QFile::exists(path));
}

}  // namespace

// The main window's end of the channel and a second process's end, here a
// second thread of the test.
class TestOpenFileBridge : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _runtime;
    QStringList _opened;

    // Hands `path` over from another thread while this one serves.
    bool handFromAnotherThread(const QString& path) {
        // Written by the sender and read here. `taken` is stored before `done`, so once `done` is
        // seen, `taken` holds the final answer.
        std::atomic<bool> taken = false;
        std::atomic<bool> done = false;
        std::unique_ptr<QThread> sender(QThread::create([&] {
            taken = OpenFileBridge::handToRunningInstance(path);
            done = true;
        }));
        sender->start();
        // qWaitFor keeps this thread's events running. Blocking here instead would stop the
        // serving side, and the sender would wait for an answer that cannot come.
        if (!QTest::qWaitFor([&] { return done.load(); }, 20000))
            return false;
        // `done` is set inside the thread's function, so the thread may still be finishing; it
        // must have ended before the QThread is destroyed.
        sender->wait();
        return taken;
    }

private Q_SLOTS:
    void init() {
        // Replacing the pointer deletes the previous case's folder, along with a socket file left
        // in it.
        _runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", _runtime->path().toUtf8());
        _opened.clear();
    }
    void cleanup() { OpenFileBridge::stopListeningForTesting(); }

    void theSocketIsInTheRuntimeFolder() {
        QCOMPARE(OpenFileBridge::socketPath(), _runtime->filePath("zirv.open_file"));
        qunsetenv("XDG_RUNTIME_DIR");
        const QString fallback = OpenFileBridge::socketPath();
        QVERIFY(fallback.endsWith("/zirv.open_file"));
        // The folder that holds the fallback socket must be closed to others: mode 0700 leaves
        // nothing under this mask, while 0755 would leave ReadGroup and ReadOther.
        QCOMPARE(QFileInfo(QFileInfo(fallback).absolutePath()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void aSecondProcessHandsItsFileToTheMainWindow() {
        QVERIFY(OpenFileBridge::listenForOpenedFiles([this](const QString& p) { _opened << p; }));
        QVERIFY(OpenFileBridge::isListening());
        QVERIFY(handFromAnotherThread("/videos/a b/film.mkv"));
        QTRY_COMPARE(_opened, QStringList{"/videos/a b/film.mkv"});

        // An empty path is answered but opens nothing.
        QVERIFY(!OpenFileBridge::handToRunningInstance(QString()));
        QCOMPARE(_opened.size(), 1);
    }

    void withoutAMainWindowNobodyTakesTheFile() {
        QVERIFY(!OpenFileBridge::handToRunningInstance("/videos/film.mkv", 500));
    }

    void aStaleSocketIsReplaced() {
        leaveStaleSocket(OpenFileBridge::socketPath());
        QVERIFY(OpenFileBridge::listenForOpenedFiles([this](const QString& p) { _opened << p; }));
        QVERIFY(handFromAnotherThread("/videos/b.mp4"));
        QTRY_COMPARE(_opened, QStringList{"/videos/b.mp4"});
    }

    void oneMainWindowServesAtATime() {
        QLocalServer other;  // another main window's
        // This server is alive, unlike the stale file above, so listening must fail with a message
        // and leave its socket alone.
        QVERIFY(other.listen(OpenFileBridge::socketPath()));
        QString error;
        QVERIFY(!OpenFileBridge::listenForOpenedFiles([](const QString&) {}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!OpenFileBridge::isListening());
    }

    void releaseAllIgnoresEveryFailure() {
        OpenFileBridge::releaseAll();  // nobody serves
        // Sockets made for the release are looked for under the application object; an empty list
        // shows that a failed attempt leaves none behind.
        QTRY_VERIFY(QCoreApplication::instance()->findChildren<QLocalSocket*>().isEmpty());

        QVERIFY(OpenFileBridge::listenForOpenedFiles([this](const QString& p) { _opened << p; }));
        OpenFileBridge::releaseAll();
        QTRY_VERIFY(QCoreApplication::instance()
                        ->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)
                        .isEmpty());
        QVERIFY(_opened.isEmpty());  // a release opens nothing
    }
};

ZIRV_TEST_MAIN(TestOpenFileBridge)
#include "tst_open_file_bridge.moc"
