/*
 * Feeds locale codes through parsing, resolution and catalogue lookup and compares the outcome
 * with fixed expectations. Codes enter as text, become LocaleCode values through
 * LocaleCode::parse, and go on to resolveAppLocale, isSupported or lookupAppLocalizations. Most
 * checks are pairs of slots: Qt Test calls the _data slot to fill a table, then runs the slot of
 * the plain name once per row. The slots share no state, so a row can be added or dropped without
 * touching another check.
 */
#include <QTest>

#include "core/utils/app_localizations.h"
#include "core/utils/locale_lookup.h"
#include "support/test_main.h"

// Which catalogue a locale gets: the chosen locale or the system's, resolved
// against en, zh, zh_TW, ja, ko, and the catalogue made for it.
class TestLocaleLookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolution_data() {
        QTest::addColumn<QString>("chosen");  // empty: follow the system
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Taiwan") << "" << QStringList{"zh_TW"} << "zh_TW";
        QTest::newRow("Taiwan with script") << "" << QStringList{"zh-Hant-TW"} << "zh_TW";
        // Only the region TW leads to zh_TW. Another Chinese region falls back to its bare
        // language, so zh_HK ends at zh just as zh_CN does.
        QTest::newRow("Hong Kong") << "" << QStringList{"zh_HK"} << "zh";
        QTest::newRow("mainland") << "" << QStringList{"zh_CN"} << "zh";
        QTest::newRow("plain Chinese") << "" << QStringList{"zh"} << "zh";
        QTest::newRow("French") << "" << QStringList{"fr_FR"} << "en";
        QTest::newRow("no system locale") << "" << QStringList{} << "en";
        QTest::newRow("the C locale") << "" << QStringList{"C"} << "en";
        QTest::newRow("Japanese region") << "" << QStringList{"ja_JP"} << "ja";
        QTest::newRow("Korean") << "" << QStringList{"ko-KR"} << "ko";
        // fr_FR matches no catalogue and is passed over. ko_KR stands before ja_JP, so the result
        // is ko.
        QTest::newRow("first preferred that matches")
            << "" << QStringList{"fr_FR", "ko_KR", "ja_JP"} << "ko";
        // The order of preference outweighs an exact match: en_GB matches en by language alone,
        // yet it wins over zh_TW, which has a catalogue of its own but comes second.
        QTest::newRow("language of an earlier one first")
            << "" << QStringList{"en_GB", "zh_TW"} << "en";
        QTest::newRow("chosen ja over a Chinese system") << "ja" << QStringList{"zh_CN"} << "ja";
        QTest::newRow("chosen zh_TW") << "zh_TW" << QStringList{"en_US"} << "zh_TW";
        // A chosen locale without a catalogue goes straight to en. The system list is not
        // consulted, or ja_JP would have given ja.
        QTest::newRow("chosen French gets English, not the system's")
            << "fr" << QStringList{"ja_JP"} << "en";
    }
    void resolution() {
        QFETCH(QString, chosen);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        QList<LocaleCode> preferred;
        for (const QString& s : system)
            preferred << LocaleCode::parse(s);
        // An empty cell stands for "nothing chosen" and has to become nullopt. Parsing it would
        // hand over a chosen but empty locale instead, and the system list would not be what is
        // tested.
        const std::optional<LocaleCode> choice =
            chosen.isEmpty() ? std::nullopt : std::optional<LocaleCode>(LocaleCode::parse(chosen));
        QCOMPARE(resolveAppLocale(choice, preferred).toString(), expected);
    }

    // The expected form is a lower-case language, then an underscore and an upper-case region if
    // there is one. Outdated codes are replaced by their successors, as iw by he and BU by MM.
    void canonicalCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iw") << "iw"
                            << "he";
        QTest::newRow("in with region") << "in_ID"
                                        << "id_ID";
        QTest::newRow("BU") << "my_BU"
                            << "my_MM";
        QTest::newRow("case") << "EN-us"
                              << "en_US";
        QTest::newRow("script dropped") << "zh-Hant-TW"
                                        << "zh_TW";
        QTest::newRow("encoding dropped") << "zh_TW.UTF-8"
                                          << "zh_TW";
        QTest::newRow("numeric region") << "es-419"
                                        << "es_419";
        // Empty input gives an empty code, not a fallback such as en. The fallback belongs to
        // resolveAppLocale.
        QTest::newRow("empty") << ""
                               << "";
    }
    void canonicalCodes() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(LocaleCode::parse(code).toString(), expected);
    }

    void isSupported_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("supported");
        QTest::newRow("en_US") << "en_US" << true;
        QTest::newRow("ja") << "ja" << true;
        QTest::newRow("ko_KR") << "ko_KR" << true;
        // Support is decided by the language: zh_HK is not in the supported list, but zh is, so
        // the answer is true.
        QTest::newRow("zh_HK") << "zh_HK" << true;
        QTest::newRow("zh_TW") << "zh_TW" << true;
        QTest::newRow("fr") << "fr" << false;
        QTest::newRow("iw is he") << "iw" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isSupported() {
        QFETCH(QString, code);
        QFETCH(bool, supported);
        // The leading :: is needed. Inside the class the plain name finds this slot, which hides
        // the free function under test.
        QCOMPARE(::isSupported(LocaleCode::parse(code)), supported);
    }

    void lookup_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QString>("close");
        QTest::newRow("zh_TW") << "zh_TW"
                               << "zh_TW"
                               << "關閉";
        QTest::newRow("zh_HK") << "zh_HK"
                               << "zh"
                               << "关闭";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "zh"
                               << "关闭";
        QTest::newRow("zh") << "zh"
                            << "zh"
                            << "关闭";
        QTest::newRow("en_GB") << "en_GB"
                               << "en"
                               << "Close";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "ja"
                               << "閉じる";
        QTest::newRow("ko") << "ko"
                            << "ko"
                            << "닫기";
    }
    void lookup() {
        QFETCH(QString, code);
        QFETCH(QString, localeName);
        QFETCH(QString, close);
        // The name and one text are both checked, so a catalogue that reports the right locale but
        // holds the texts of another is noticed.
        const AppLocalizations l10n = lookupAppLocalizations(LocaleCode::parse(code));
        QCOMPARE(l10n.localeName(), localeName);
        QCOMPARE(l10n.windowClose(), close);
    }

    void lookupRefusesALanguageWithoutCatalogue_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fr") << "fr"
                            << "\"fr\"";
        QTest::newRow("iw_IL") << "iw_IL"
                               << "\"he_IL\"";
    }
    void lookupRefusesALanguageWithoutCatalogue() {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        try {
            // Reaching the next line means nothing was thrown, and the row fails there. The
            // expected path continues in the catch block.
            lookupAppLocalizations(LocaleCode::parse(code));
            QFAIL("no error");
        } catch (const UnsupportedLocaleError& e) {
            const QString text = QString::fromUtf8(e.what());
            // The message quotes the parsed code, not the input: iw_IL is reported as "he_IL".
            QVERIFY2(
                text.startsWith(
                    QStringLiteral("AppLocalizations.delegate failed to load unsupported locale ") +
                    shown + QStringLiteral(". ")),
                qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("report")));
        }
    }

    // A catalogue made from any locale code is the one the code resolves to.
    void catalogueOfALocaleCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("localeName");
        QTest::newRow("ja_JP") << "ja_JP"
                               << "ja";
        QTest::newRow("zh-Hant-HK") << "zh-Hant-HK"
                                    << "zh";
        QTest::newRow("zh-TW") << "zh-TW"
                               << "zh_TW";
        QTest::newRow("fr") << "fr"
                            << "en";
    }
    void catalogueOfALocaleCode() {
        QFETCH(QString, code);
        QFETCH(QString, localeName);
        // Unlike lookupAppLocalizations, which throws for fr, the constructor resolves the code
        // first and settles on en.
        QCOMPARE(AppLocalizations(code).localeName(), localeName);
    }

    void supportedLocalesInResolutionOrder() {
        // The comparison includes the order. The extra parentheses keep the commas of the braced
        // list from splitting the macro's arguments.
        QCOMPARE(AppLocalizations::supportedLocales(),
                 (QStringList{"en", "zh", "zh_TW", "ja", "ko"}));
    }
};

// The moc file included below is needed because a Q_OBJECT class is defined in this source file
// and not in a header.
ZIRV_TEST_MAIN(TestLocaleLookup)
#include "tst_locale_lookup.moc"
