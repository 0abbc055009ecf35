#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>

#include "l10n/app_messages.h"

class QTranslator;

// The message catalogue of one locale: every user-facing text by its message
// key, with one typed accessor per message (generated from the data table,
// src/core/utils/l10n/messages.tsv). The texts are the compiled translations
// the views use through qsTrId, so C++ and QML always read the same words.
//
// A key the catalogue lacks yields the key itself, as qsTrId does; a test
// resolves every key of the table in every locale, so this only shows while
// someone types a key by hand.
class AppLocalizations : public AppMessages<AppLocalizations> {
public:
    // Any locale code ("ja_JP", "zh-Hant-TW", "fr"): the catalogue is the one
    // the locale resolves to (see locale_lookup.h), and localeName() names it.
    explicit AppLocalizations(const QString& locale = QStringLiteral("en"));

    static const AppLocalizations& english();
    // The catalogues' names in the order locales resolve against them:
    // "en", "zh", "zh_TW", "ja", "ko".
    static QStringList supportedLocales();

    // "en", "ja", "ko", "zh" or "zh_TW".
    const QString& localeName() const { return _localeName; }
    // Whether the table has the key.
    static bool contains(std::string_view key);

    // The text as stored: %1, %2 ... for arguments.
    QString text(std::string_view key) const;
    // The text with its arguments filled in one pass.
    QString text(std::string_view key, const QStringList& args) const;
    // The form of a plural message that the locale's rules pick for count,
    // with the count in plain decimal digits.
    QString plural(std::string_view key, int count) const;

    // Puts args[0] for the lowest-numbered %N of pattern, args[1] for the next
    // and so on, in one pass: "%1" inside an argument stays as typed.
    static QString fill(const QString& pattern, const QStringList& args);

private:
    QString _localeName;
    std::shared_ptr<const QTranslator> _translator;
};

// Loads the compiled messages of one catalogue ("en", "ja", "ko", "zh",
// "zh_TW") into translator, for installing it into the application, where
// qsTrId finds it. False for any other name.
bool loadMessageTranslator(QTranslator& translator, const QString& localeName);
