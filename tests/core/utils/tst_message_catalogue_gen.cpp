/*
 * Runs the generator as a separate process on a table written into a temporary directory, then
 * checks what it leaves in the directory's out folder. Passing tables are followed through to the
 * end: each .ts file is turned into a .qm, loaded into a QTranslator and queried by key, while the
 * generated header is only searched as text. Faulty tables are judged by exit code, error output
 * and the absence of files. A directory must go through generate before compile, since compile
 * reads what generate wrote.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "core/utils/app_localizations.h"
#include "support/test_main.h"

// The catalogue's generator run on small tables: what a row becomes in the
// compiled translations and the accessors, and which faults stop the build.
namespace {

// The cells of every row below follow this order. The status cell may be left off, so a row has
// seven cells or eight.
const QByteArray kHeader = "key\targuments\ten\tja\tko\tzh\tzh_TW\tstatus\n";

// An exitCode of -1 stands for a run that gave no usable code, such as a table that could not be
// opened or a process that crashed, so it matches neither the 0 nor the 1 the tests expect.
struct Run {
    int exitCode = -1;
    QString errors;
};

// May be called again on the same directory: opening with WriteOnly replaces the old table, while
// the files in out stay for the generator to compare or overwrite.
Run generate(const QTemporaryDir& dir, const QByteArray& rows) {
    QFile table(dir.filePath(QStringLiteral("messages.tsv")));
    if (!table.open(QIODevice::WriteOnly))
        return {};
    table.write("# a comment line\n" + kHeader + rows);
    table.close();
    QProcess gen;
    gen.start(QStringLiteral(ZIRV_L10N_GEN),
              {table.fileName(), dir.filePath(QStringLiteral("out"))});
    // -1 waits without a time limit. Exit code and error output are read only after the process
    // has ended.
    gen.waitForFinished(-1);
    return {gen.exitStatus() == QProcess::NormalExit ? gen.exitCode() : -1,
            QString::fromUtf8(gen.readAllStandardError())};
}

// The generated file of a language compiled as the build does.
bool compile(const QTemporaryDir& dir, const QString& locale, QTranslator& translator) {
    const QString out = dir.filePath(QStringLiteral("out/zirv_") + locale);
    // With -idbased the message keys become the lookup keys in the .qm, which is what lookUp
    // relies on. For "en" this reads out/zirv_en.ts and writes out/zirv_en.qm.
    const int code = QProcess::execute(
        QStringLiteral(ZIRV_LRELEASE),
        {QStringLiteral("-idbased"), QStringLiteral("-silent"), out + QStringLiteral(".ts"),
         QStringLiteral("-qm"), out + QStringLiteral(".qm")});
    return code == 0 && translator.load(out + QStringLiteral(".qm"));
}

// The id goes in as the source text, with no context. An n of -1 asks for no plural form.
// QTranslator only picks the form and leaves %n in the text, which is why the plural expectations
// contain "%n" and not a number.
QString lookUp(const QTranslator& t, const char* id, int n = -1) {
    return t.translate(nullptr, id, nullptr, n);
}

}  // namespace

class TestMessageCatalogueGen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsBecomeTranslations() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A doubled backslash here is a single one in the table, so the generator itself sees \n
        // and \t as two characters and has to turn them into a newline and a tab.
        const Run run = generate(
            dir,
            "twoArgs\ta:text,b:number\t{a} then {b}\t{b} のあと {a}\t{a} 다음 "
            "{b}\t先{b}后{a}\t先{b}後{a}\n"
            "onlyEnglish\t-\tNot yet translated\t\t\t\t\tpending\n"
            "sameText\t-\tSame\t同じ\t같음\t相同\t=zh\n"
            "things\tn:plural\tone thing|{n} things\t{n} 個\t{n}개\t{n} 个\t{n} 個\n"
            "pendingCount\tn:plural\t{n} apple|{n} apples\t\t\t\t\tpending\n"
            "literal\turl:text\tOpen {url} with {player}\\nnext\t{url} を {player} で開く\\n次\t"
            "{url} {player}\\t열기\t用 {player} 打开 {url}\t用 {player} 開啟 {url}\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

        QTranslator en, ja, zh, tw;
        QVERIFY(compile(dir, QStringLiteral("en"), en));
        QVERIFY(compile(dir, QStringLiteral("ja"), ja));
        QVERIFY(compile(dir, QStringLiteral("zh"), zh));
        QVERIFY(compile(dir, QStringLiteral("zh_TW"), tw));

        // Arguments are numbered by the row's order, placed by each language.
        QCOMPARE(lookUp(en, "twoArgs"), QStringLiteral("%1 then %2"));
        QCOMPARE(lookUp(ja, "twoArgs"), QStringLiteral("%2 のあと %1"));
        QCOMPARE(AppLocalizations::fill(lookUp(ja, "twoArgs"),
                                        {QStringLiteral("A"), QStringLiteral("7")}),
                 QStringLiteral("7 のあと A"));
        // A pending row shows English everywhere, also for the counts.
        QCOMPARE(lookUp(ja, "onlyEnglish"), QStringLiteral("Not yet translated"));
        QCOMPARE(lookUp(tw, "onlyEnglish"), QStringLiteral("Not yet translated"));
        // Japanese has one plural form, so the pending row's last English form serves for every
        // count, even 1; "%n apple" never appears here.
        QCOMPARE(lookUp(ja, "pendingCount", 1), QStringLiteral("%n apples"));
        QCOMPARE(lookUp(ja, "pendingCount", 2), QStringLiteral("%n apples"));
        // "=zh" is the Simplified text in the Traditional file.
        QCOMPARE(lookUp(tw, "sameText"), QStringLiteral("相同"));
        QCOMPARE(lookUp(zh, "sameText"), QStringLiteral("相同"));
        // Plural forms by the language's rules; the form for one may spell it out.
        QCOMPARE(lookUp(en, "things", 1), QStringLiteral("one thing"));
        // English uses its first form for 1 only, so 0 takes the second form like 2 does.
        QCOMPARE(lookUp(en, "things", 0), QStringLiteral("%n things"));
        QCOMPARE(lookUp(en, "things", 2), QStringLiteral("%n things"));
        QCOMPARE(lookUp(ja, "things", 1), QStringLiteral("%n 個"));
        QCOMPARE(lookUp(tw, "things", 5), QStringLiteral("%n 個"));
        // Braces around a word that is no argument stay; escapes become characters.
        QCOMPARE(lookUp(en, "literal"), QStringLiteral("Open %1 with {player}\nnext"));
        QCOMPARE(lookUp(zh, "literal"), QStringLiteral("用 {player} 打开 %1"));

        QFile header(dir.filePath(QStringLiteral("out/app_messages.h")));
        QVERIFY(header.open(QIODevice::ReadOnly));
        const QString h = QString::fromUtf8(header.readAll());
        // These are exact substring matches, spacing included, so a change to the generator's
        // layout has to be made here too. A text argument is passed as it is, a number as qint64
        // turned into a string, in the order of the row.
        QVERIFY(
            h.contains(QStringLiteral("QString twoArgs(const QString& a, qint64 b) const { return "
                                      "catalogue().text(\"twoArgs\", "
                                      "{a, QString::number(b)}); }")));
        QVERIFY(h.contains(QStringLiteral(
            "QString things(int n) const { return catalogue().plural(\"things\", n); }")));
        QVERIFY(h.contains(
            QStringLiteral("QString sameText() const { return catalogue().text(\"sameText\"); }")));
        // The fifth field is true for the pending row, the sixth for the row with "=zh".
        QVERIFY(h.contains(QStringLiteral("{\"onlyEnglish\", \"\", 0, false, true, false},")));
        QVERIFY(h.contains(QStringLiteral("{\"sameText\", \"\", 0, false, false, true},")));
        // The comment in the header keeps the table's own spelling: {url} is not numbered and \n
        // stays two characters.
        QVERIFY(h.contains(QStringLiteral("// \"Open {url} with {player}\\nnext\"")));
    }

    // A second run over the same table leaves the files as they were, so the
    // build recompiles nothing.
    void anUnchangedTableRewritesNothing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray row = "a\t-\tA\tア\t아\t啊\t=zh\n";
        QCOMPARE(generate(dir, row).exitCode, 0);
        const QString header = dir.filePath(QStringLiteral("out/app_messages.h"));
        {
            // ReadWrite keeps the content, where WriteOnly would empty the file and give the
            // generator a real difference to write. The scope closes the file before the next run.
            QFile f(header);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // A time far in the past makes any rewrite visible at once, without waiting for the
            // clock to move on between runs.
            QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(1000000),
                                  QFileDevice::FileModificationTime));
        }
        QCOMPARE(generate(dir, row).exitCode, 0);
        QCOMPARE(QFileInfo(header).lastModified().toSecsSinceEpoch(), 1000000);
        // The counter-check: an added row changes the header, so its time must move. Without this,
        // a generator that never rewrites would pass.
        QCOMPARE(generate(dir, "a\t-\tA\tア\t아\t啊\t=zh\nb\t-\tB\tビ\t비\t比\t=zh\n").exitCode, 0);
        QVERIFY(QFileInfo(header).lastModified().toSecsSinceEpoch() != 1000000);
    }

    // Qt Test calls this before the test of the same name and runs that test once per row. The
    // rows cell must be a QByteArray to match its column; a plain string literal is stored as a
    // QString, which suits only the fault column.
    void aFaultyTableStopsTheBuild_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("fault");
        const QByteArray good = "fine\t-\tFine\t良い\t좋음\t好\t=zh\n";
        QTest::newRow("the same key twice")
            << good + good << "messages.tsv:4: the key fine has a row already";
        // An empty cell is accepted only when the status is pending, and this row has no status.
        QTest::newRow("a language missing")
            << QByteArray("x\t-\tX\tエックス\t\t叉\t叉叉\n") << "messages.tsv:3: x: no ko text";
        QTest::newRow("an argument without its place")
            << QByteArray(
                   "x\terror:text\tFailed: {error}\t失敗\t실패: "
                   "{error}\t失败：{error}\t失敗：{error}\n")
            << "messages.tsv:3: x ja: the text lacks {error}";
        // %1 is the form the generator gives to arguments, so a table text may not contain it
        // literally.
        QTest::newRow("a literal placeholder") << QByteArray("x\t-\t100%1\ta\tb\tc\td\n")
                                               << "messages.tsv:3: x en: a literal %-sequence";
        QTest::newRow("zh_TW repeating zh") << QByteArray("x\t-\tX\ta\tb\t相同\t相同\n")
                                            << "messages.tsv:3: x: zh_TW repeats zh; write =zh";
        QTest::newRow("a pending row with a translation")
            << QByteArray("x\t-\tX\tエックス\t\t\t\tpending\n")
            << "messages.tsv:3: x: a pending row has only the English text, but ja is filled";
        QTest::newRow("English with one plural form")
            << QByteArray("x\tn:plural\t{n} things\t{n} 個\t{n}개\t{n} 个\t{n} 個\n")
            << "messages.tsv:3: x en: 1 plural form(s), en has 2";
        // The number of forms is set by the language, not by the English cell: the two forms
        // joined by "|" are right for English and one too many for Japanese.
        QTest::newRow("Japanese with two plural forms")
            << QByteArray("x\tn:plural\t{n} thing|{n} things\t1 個|{n} 個\t{n}개\t{n} 个\t{n} 個\n")
            << "messages.tsv:3: x ja: 2 plural form(s), ja has 1";
        QTest::newRow("a malformed argument")
            << QByteArray("x\terror\tX {error}\ta\tb\tc\td\n")
            << "messages.tsv:3: x: the argument \"error\" is not name:type";
        QTest::newRow("an unknown argument type")
            << QByteArray("x\tn:float\tX {n}\ta\tb\tc\td\n")
            << "messages.tsv:3: x: unknown argument type \"float\"";
        // The six cells end at zh, so zh_TW is the one left out.
        QTest::newRow("a cell too few")
            << QByteArray("x\t-\tX\ta\tb\tc\n") << "messages.tsv:3: 6 cells, expected 7 or 8";
        QTest::newRow("a key not in camel case")
            << QByteArray("Common_x\t-\tX\ta\tb\tc\td\n")
            << "messages.tsv:3: the key \"Common_x\" is not lower camel case";
        QTest::newRow("an unknown escape") << QByteArray("x\t-\tX\\q\ta\tb\tc\td\n")
                                           << "messages.tsv:3: x en: unknown escape \"\\q\"";
        QTest::newRow("an unknown status") << QByteArray("x\t-\tX\ta\tb\tc\td\tdone\n")
                                           << "messages.tsv:3: unknown status \"done\"";
    }
    void aFaultyTableStopsTheBuild() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Run run = generate(dir, rows);
        // Exactly 1, so a crash, reported as -1, does not count as a fault found in the table.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(fault), qPrintable(run.errors));
        // The directory is new for each row, so a file found here could only come from this run. A
        // fault must leave neither the header nor the English translations behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/app_messages.h"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/zirv_en.ts"))));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
ZIRV_TEST_MAIN(TestMessageCatalogueGen)
#include "tst_message_catalogue_gen.moc"
