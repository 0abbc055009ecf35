#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

// Raised when the per-user key cannot be created or read (for example a key
// file of the wrong length, or a folder that cannot be written). Callers log it;
// a protected value is never written without a usable key.
class DataProtectionError : public std::runtime_error {
public:
    explicit DataProtectionError(const std::string& message) : std::runtime_error(message) {}
};

// Per-user protection of small secrets (access tokens, the WebDAV password).
//
// Stands in for the per-user data protection of Windows: values are sealed with
// libsodium's crypto_secretbox under a random key that lives in a file readable
// by the current user only (mode 0600, folder 0700), kept outside the data
// folder so that a copied data folder or database does not carry the key along.
//
// A protected text is "zdp1:" followed by base64 of nonce || box. The version in
// the prefix lets a later build change the scheme and still tell old values
// apart; a text without the prefix is a plain value of an older installation.
class DataProtector {
public:
    // The key lives in `keyFilePath`; the file and its folder are created on the
    // first protect().
    explicit DataProtector(QString keyFilePath);
    ~DataProtector();
    DataProtector(const DataProtector&) = delete;
    DataProtector& operator=(const DataProtector&) = delete;

    static constexpr QStringView prefix() { return u"zdp1:"; }
    static constexpr const char* keyFileName() { return "data_protection.key"; }

    // Where the key of this user lives: "$XDG_CONFIG_HOME/zirv/data_protection.key"
    // ("~/.config" when XDG_CONFIG_HOME is unset or not absolute). In test mode
    // (ZIRV_TEST_MODE present) the key goes to ZIRV_DATA_PROTECTION_DIR when the
    // test sets it, else into `testDataFolder`, so tests never touch the real key.
    static QString defaultKeyFilePath(const QString& testDataFolder = QString());

    const QString& keyFilePath() const { return _keyFilePath; }

    // True when the text carries the protected-value prefix (of any version this
    // build knows); says nothing about whether it can be opened.
    static bool isProtected(QStringView text);

    // Seals the UTF-8 bytes of `plain`; each call uses a fresh random nonce, so
    // equal inputs give different outputs. Throws DataProtectionError when no
    // key can be had.
    QString protect(const QString& plain);

    // Opens a protected text. None when the text is not protected, is damaged,
    // was sealed under another key, or no key exists yet. Never throws for a bad
    // value; throws DataProtectionError only when the key file exists but is
    // unusable.
    std::optional<QString> unprotect(QStringView text);

private:
    // Loads (or, with `create`, creates) the key. False when there is no key file
    // and `create` is false.
    bool ensureKey(bool create);
    void loadKey();
    void createKey();

    QString _keyFilePath;
    std::mutex _mutex;
    unsigned char* _key = nullptr;  // sodium_malloc'd, guarded pages
};
