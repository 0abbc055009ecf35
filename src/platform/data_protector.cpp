/*
 * Seals and opens short texts with one secret key, read from disk at first need and then kept in
 * memory for the object's life. protect() and unprotect() hold the mutex while they go through
 * ensureKey(), which returns at once when the key is cached and otherwise calls loadKey(); only
 * protect() lets it call createKey() first. createKey() just puts a file in place, so the key in
 * use is always the one loadKey() read back. Trouble with the key file is thrown, while a text
 * that cannot be opened gives an empty optional.
 */
#include "platform/data_protector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;
// A sealed value is the nonce, the tag and the ciphertext, so it is 24 + 16 = 40 bytes longer than
// its message: 5 bytes seal to 45, which makes 60 base64 characters, or 65 with the prefix.
constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr size_t kMacBytes = crypto_secretbox_MACBYTES;

// `err` is an errno value saved by the caller; 0 leaves out the bracketed reason.
std::string describe(const QString& what, const QString& path, int err = 0) {
    QString text = what + u": " + path;
    if (err != 0) {
        text += u" (" + QString::fromLocal8Bit(std::strerror(err)) + u')';
    }
    return text.toStdString();
}

void ensureSodium() {
    // sodium_init is idempotent and thread-safe; a negative result means the
    // library cannot get randomness, which no caller can work around.
    if (sodium_init() < 0) {
        throw DataProtectionError("libsodium could not be initialised");
    }
}

// Reads exactly `size` bytes, or fewer at end of file.
ssize_t readFully(int fd, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived; the same range is asked for
            // again.
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool writeFully(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        // write() may accept fewer bytes than offered, so the loop moves on by what was taken and
        // offers the rest.
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

DataProtector::DataProtector(QString keyFilePath) : _keyFilePath(std::move(keyFilePath)) {}

DataProtector::~DataProtector() {
    // Memory from sodium_malloc() must go back through sodium_free(), which also wipes it.
    if (_key != nullptr) {
        sodium_free(_key);
    }
}

QString DataProtector::defaultKeyFilePath(const QString& testDataFolder) {
    const QString fileName = QString::fromLatin1(keyFileName());
    // Only the variable's presence counts: ZIRV_TEST_MODE set to 0 or to an empty text still
    // selects the test paths.
    if (qEnvironmentVariableIsSet("ZIRV_TEST_MODE")) {
        const QString dir = qEnvironmentVariable("ZIRV_DATA_PROTECTION_DIR");
        if (!dir.isEmpty()) {
            return QDir(dir).filePath(fileName);
        }
        if (!testDataFolder.isEmpty()) {
            return QDir(testDataFolder).filePath(fileName);
        }
        // Never fall through to the user's real key from a test process.
        return QDir(QDir::tempPath())
            .filePath(QStringLiteral("zirv_test_data_protection/") + fileName);
    }
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG says relative values are to be ignored.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome)) {
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    }
    return QDir(configHome).filePath(QStringLiteral("zirv/") + fileName);
}

bool DataProtector::isProtected(QStringView text) {
    return text.startsWith(prefix());
}

// The caller must hold _mutex, because _key is tested and set here without further locking.
bool DataProtector::ensureKey(bool create) {
    if (_key != nullptr) {
        return true;
    }
    ensureSodium();
    if (!QFileInfo::exists(_keyFilePath)) {
        if (!create) {
            return false;
        }
        createKey();
    }
    loadKey();
    return true;
}

void DataProtector::loadKey() {
    const QByteArray path = QFile::encodeName(_keyFilePath);
    // O_NOFOLLOW fails the open when the key's name is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started later. The checks below ask the descriptor, not the path,
    // so they concern the very file that is read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        throw DataProtectionError(
            describe(QStringLiteral("cannot open data protection key"), _keyFilePath, errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, since close() may change errno.
        const int err = errno;
        ::close(fd);
        throw DataProtectionError(
            describe(QStringLiteral("cannot read data protection key"), _keyFilePath, err));
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        throw DataProtectionError(describe(
            QStringLiteral("data protection key is not a file of the current user"), _keyFilePath));
    }
    if (st.st_size != static_cast<off_t>(kKeyBytes)) {
        // A key of another length is damaged; replacing it would silently turn
        // every stored secret into garbage, so the user gets to see the path.
        ::close(fd);
        throw DataProtectionError(
            describe(QStringLiteral("data protection key is damaged"), _keyFilePath));
    }
    // Any group or other bit triggers the reset: 0644 & 077 is 044, so 0600 is requested, while a
    // file already at 0600 gives 0 and is left alone.
    if ((st.st_mode & 077) != 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    // _key takes over this buffer only at the very end, so a failure from here on has to free it.
    // A failed load leaves _key null, and the next call tries again.
    auto* key = static_cast<unsigned char*>(sodium_malloc(kKeyBytes));
    if (key == nullptr) {
        ::close(fd);
        throw DataProtectionError("out of memory for the data protection key");
    }
    const ssize_t n = readFully(fd, key, kKeyBytes);
    const int err = errno;
    ::close(fd);
    // A short read has no errno of its own, so the message carries a reason only when n is
    // negative.
    if (n != static_cast<ssize_t>(kKeyBytes)) {
        sodium_free(key);
        throw DataProtectionError(describe(QStringLiteral("cannot read data protection key"),
                                           _keyFilePath, n < 0 ? err : 0));
    }
    // From now on a stray write to the key crashes the process instead of changing the key under
    // later values.
    sodium_mprotect_readonly(key);
    _key = key;
}

void DataProtector::createKey() {
    const QFileInfo info(_keyFilePath);
    const QString dirPath = info.absolutePath();
    // Asked before mkpath(), which also succeeds for a folder that is already there and so cannot
    // tell the two cases apart.
    const bool existed = QFileInfo::exists(dirPath);
    if (!QDir().mkpath(dirPath)) {
        throw DataProtectionError(
            describe(QStringLiteral("cannot create folder for data protection key"), dirPath));
    }
    // A folder we make is private; an existing one (a test's data folder, a
    // config folder the user set up) keeps its mode, the key file is 0600 anyway.
    if (!existed) {
        ::chmod(QFile::encodeName(dirPath).constData(), S_IRWXU);
    }

    // Write the key to a private temporary file, then link it into place: link
    // fails when another process got there first, so two processes starting at
    // once agree on one key and nobody ever reads a half-written file.
    const QString tmpPath = _keyFilePath + QStringLiteral(".tmp.") + QString::number(::getpid()) +
                            u'.' + QString::number(QRandomGenerator::system()->generate64(), 16);
    const QByteArray tmp = QFile::encodeName(tmpPath);
    // O_EXCL refuses a name that is already taken, so this never writes into a file left by
    // another attempt.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        throw DataProtectionError(
            describe(QStringLiteral("cannot create data protection key"), tmpPath, errno));
    }
    unsigned char key[kKeyBytes];
    crypto_secretbox_keygen(key);
    // The bytes are flushed to disk before link() gives the file its final name, so a crash should
    // not leave an installed key without its content.
    const bool written = writeFully(fd, key, kKeyBytes) && ::fsync(fd) == 0;
    const int writeErr = errno;
    // The stack copy is wiped whether or not the write worked; unlike a plain memset, this call is
    // not optimised away.
    sodium_memzero(key, kKeyBytes);
    ::close(fd);
    if (!written) {
        ::unlink(tmp.constData());
        throw DataProtectionError(
            describe(QStringLiteral("cannot write data protection key"), tmpPath, writeErr));
    }
    const QByteArray target = QFile::encodeName(_keyFilePath);
    const int linked = ::link(tmp.constData(), target.constData());
    // Kept for the check below, because unlink() may overwrite errno. Removing the temporary name
    // leaves a linked key in place under its final name.
    const int linkErr = errno;
    ::unlink(tmp.constData());
    // EEXIST counts as success: another process installed its key first, and ensureKey() goes on
    // to load that one, while ours vanished with the temporary file.
    if (linked != 0 && linkErr != EEXIST) {
        throw DataProtectionError(
            describe(QStringLiteral("cannot install data protection key"), _keyFilePath, linkErr));
    }
}

QString DataProtector::protect(const QString& plain) {
    std::lock_guard lock(_mutex);
    ensureKey(true);
    const QByteArray message = plain.toUtf8();
    QByteArray sealed(static_cast<qsizetype>(kNonceBytes + kMacBytes) + message.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceBytes);
    // The nonce is not secret; it stays in front of the box because unprotect() needs the same one
    // to open it.
    crypto_secretbox_easy(out + kNonceBytes,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), out, _key);
    return prefix().toString() + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> DataProtector::unprotect(QStringView text) {
    if (!isProtected(text)) {
        return std::nullopt;
    }
    const QByteArray encoded = text.mid(prefix().size()).toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // 40 bytes is the size of a sealed empty text, so anything shorter is damaged. The check also
    // keeps the sizes computed below from going negative.
    if (!decoded || decoded.decoded.size() < static_cast<qsizetype>(kNonceBytes + kMacBytes)) {
        return std::nullopt;
    }
    // Plain and malformed texts have returned by now, without waiting for the lock or touching the
    // key file.
    std::lock_guard lock(_mutex);
    // No key is created here, as a new random one could not open a value sealed earlier.
    if (!ensureKey(false)) {
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    const qsizetype boxSize = decoded.decoded.size() - static_cast<qsizetype>(kNonceBytes);
    QByteArray plain(boxSize - static_cast<qsizetype>(kMacBytes), '\0');
    // The tag is verified as part of opening, so an altered text or another key ends here. For 45
    // decoded bytes the box is 21 and the plain text 5.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + kNonceBytes,
                                   static_cast<unsigned long long>(boxSize), in, _key) != 0) {
        return std::nullopt;
    }
    // A box that opens holds what protect() sealed, which was valid UTF-8.
    return QString::fromUtf8(plain);
}
