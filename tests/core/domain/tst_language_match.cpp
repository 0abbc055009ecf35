/*
 * Pins down how a language setting picks a subtitle stream and how one stream is matched against a
 * language's codes and keywords. Rows built from the helper's streams go through
 * resolveDefaultSubtitle, whose result is a stream index, or -1 when nothing is chosen. A second
 * table calls matchesLanguage directly with the lists that the two lookup tables hold for a key.
 * The last test fixes those tables themselves, since the matching rows depend on their contents.
 */
#include <QTest>

#include "core/domain/language_match.h"
#include "support/test_main.h"

using domain::MediaStream;

// QTest columns store their values through Qt's meta-type system, so these types are declared
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(domain::MediaStream)
Q_DECLARE_METATYPE(QList<domain::MediaStream>)

namespace {

// The optional texts default to nullopt, so a row can tell a missing field from a present one. The
// type is always "Subtitle", even in the rows about audio rules.
MediaStream stream(int64_t index, std::optional<QString> language,
                   std::optional<QString> displayLanguage = std::nullopt,
                   std::optional<QString> displayTitle = std::nullopt, bool isDefault = false) {
    MediaStream s;
    s.index = index;
    s.type = QStringLiteral("Subtitle");
    s.language = std::move(language);
    s.displayLanguage = std::move(displayLanguage);
    s.displayTitle = std::move(displayTitle);
    s.isDefault = isDefault;
    return s;
}

}  // namespace

class TestLanguageMatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The streams' indexes are the server's (2, 3, 5 ...), never list positions,
    // so a result that counted positions would show here.
    void defaultSubtitle_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<domain::MediaStream>>("streams");
        // Each row must stream its values in the order of these columns, with these types; QFETCH
        // then finds them by column name.
        QTest::addColumn<int>("expected");
        QTest::newRow("zh: the Chinese stream after an English one")
            << "zh" << QList{stream(2, "eng"), stream(3, "chi")} << 3;
        QTest::newRow("zh: zh-Hans in capitals equals a code lower-cased")
            << "zh" << QList{stream(2, "eng"), stream(4, "zh-Hans")} << 4;
        QTest::newRow("zh_TW: no code for chs, but the title holds 中文")
            << "zh_TW" << QList{stream(6, "chs", std::nullopt, "简体中文")} << 6;
        QTest::newRow("en: no language, the display language holds the keyword")
            << "en" << QList{stream(7, std::nullopt, "English")} << 7;
        // Stream 2 carries the default flag, yet the result is -1: a named language without a
        // match does not fall back to the flagged or first stream, as "auto" does.
        QTest::newRow("ja: nothing in Japanese, a default flag does not count")
            << "ja" << QList{stream(2, "eng", std::nullopt, std::nullopt, true), stream(3, "chi")}
            << -1;
        // The stream is French, but the setting has no entry in the tables, so there is nothing to
        // compare "fre" with.
        QTest::newRow("fr: not a key of the tables") << "fr" << QList{stream(2, "fre")} << -1;
        QTest::newRow("auto: nothing flagged, the first stream")
            << "auto" << QList{stream(3, "eng"), stream(5, "chi")} << 3;
        QTest::newRow("auto: the stream flagged default")
            << "auto" << QList{stream(3, "eng"), stream(5, "chi", std::nullopt, std::nullopt, true)}
            << 5;
        QTest::newRow("auto: no streams") << "auto" << QList<MediaStream>{} << -1;
        QTest::newRow("none, whatever the streams")
            << "none" << QList{stream(3, "eng", std::nullopt, std::nullopt, true)} << -1;
    }
    void defaultSubtitle() {
        QFETCH(QString, setting);
        QFETCH(QList<domain::MediaStream>, streams);
        QFETCH(int, expected);
        QCOMPARE(domain::resolveDefaultSubtitle(streams, setting), expected);
    }

    // What the audio choice relies on beyond the subtitle cases: a code is
    // compared whole or as a prefix before "-" or "_", never inside a word,
    // and the display title is searched for keywords only.
    void codesAndKeywords_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<MediaStream>("stream");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix with an underscore") << "zh" << stream(1, "zh_CN") << true;
        // "enm" starts with "en", but the next character is neither "-" nor "_", so the prefix
        // rule does not apply.
        QTest::newRow("a code inside a longer code") << "en" << stream(1, "enm") << false;
        // The language "und" does not match, so the display language is tried against the codes
        // too, and "JA" equals "ja" without regard to case.
        QTest::newRow("display language equal to a code") << "ja" << stream(1, "und", "JA") << true;
        QTest::newRow("a code in the display title does not count")
            << "ko" << stream(1, std::nullopt, std::nullopt, "kor") << false;
        QTest::newRow("a keyword in the display title")
            << "ko" << stream(1, std::nullopt, std::nullopt, "Korean (Forced)") << true;
    }
    void codesAndKeywords() {
        QFETCH(QString, key);
        QFETCH(MediaStream, stream);
        QFETCH(bool, matches);
        // The lists are named locals because matchesLanguage takes their addresses. A key absent
        // from the tables would give empty lists, so rows must use existing keys.
        const QStringList codes = domain::languageCodes().value(key);
        const QStringList keywords = domain::languageKeywords().value(key);
        QCOMPARE(domain::matchesLanguage(stream, &codes, &keywords), matches);
    }

    void theTablesHaveTheSameKeys() {
        // The key lists are compared element by element, so order counts as well as content. A
        // language added to one table needs an entry in the other and in this list.
        QCOMPARE(domain::languageCodes().keys(), (QStringList{"en", "ja", "ko", "zh", "zh_TW"}));
        QCOMPARE(domain::languageKeywords().keys(), domain::languageCodes().keys());
        QCOMPARE(domain::languageCodes().value("zh").first(), QStringLiteral("chi"));
        QCOMPARE(domain::languageKeywords().value("zh_TW").last(), QStringLiteral("華"));
    }
};

ZIRV_TEST_MAIN(TestLanguageMatch)
#include "tst_language_match.moc"
