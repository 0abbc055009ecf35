/*
 * Holds two helpers of api::model_json to the results of a reference: dateFromUtf8 to
 * ZirvDateTime::parseIso, and textForm to QString::number. The date rows carry no expected value;
 * the reference computes it during the run, so odd and invalid texts need no judgement in the
 * table. The time zone is fixed for the whole run, and the integer test runs with and without a
 * text pool.
 */
#include <QTest>

#include "core/api/models/model_json.h"
#include "core/utils/json_dom.h"
#include "core/utils/json_text_pool.h"
#include "support/json_doc.h"
#include "support/test_main.h"

#include <limits>
#include <optional>

namespace {

// Turns a date into a text that can be compared and read in a failure message. The UTC or local
// mark is part of it, so two dates at the same instant but of a different kind still differ.
QString shown(const std::optional<ZirvDateTime>& d) {
    if (!d)
        return QStringLiteral("none");
    return QString::number(d->microsecondsSinceEpoch()) + (d->isUtc() ? u" UTC" : u" local");
}

}  // namespace

// Server dates are read without the general parser when they have the
// server's own form; the result must be the general parser's for every text.
class TstModelJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Texts without a zone mark are read as local time, so the zone must not depend on the
    // machine. This rule is one hour ahead of UTC in winter, so taking "2024-01-01T00:00:00" for
    // UTC by mistake would shift the result by an hour. It is set before any date is read.
    void initTestCase() { qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); }
    void cleanupTestCase() { qunsetenv("TZ"); }

    void datesAsTheGeneralParserReadsThem_data() {
        QTest::addColumn<QString>("text");
        // The text doubles as the row name. The list mixes the usual form with near misses:
        // missing or overlong fractions, days and months out of range, hour 24, second 60,
        // offsets, and characters after the Z.
        for (const char* text : {"2024-02-03T04:05:06.1234567Z",
                                 "2024-02-03T04:05:06Z",
                                 "2024-02-03T04:05:06z",
                                 "2024-02-03T04:05:06,5Z",
                                 "2024-02-03T04:05:06.Z",
                                 "2024-02-03T04:05:06.1",
                                 "2024-02-29T23:59:59.999999999Z",
                                 "2023-02-29T00:00:00Z",
                                 "2024-02-30T00:00:00Z",
                                 "2024-13-01T00:00:00Z",
                                 "2024-00-10T00:00:00Z",
                                 "2024-01-01T24:00:00Z",
                                 "2024-01-01T23:60:00Z",
                                 "2024-01-01T00:00:60Z",
                                 "0000-01-01T00:00:00Z",
                                 "9999-12-31T23:59:59.9999999Z",
                                 "2024-01-01T00:00:00.0000000+02:00",
                                 "2024-01-01T00:00:00 Z",
                                 "2024-01-01T00:00:00",
                                 "2024-01-01",
                                 "20240101T000000Z",
                                 "2024-01-01T00:00:00.12a4Z",
                                 "2024-01-01T00:00:00.000001Z",
                                 "2024-01-01T00:00Z",
                                 "+12024-01-01T00:00:00Z",
                                 "2024-01-01T00:00:00ZZ",
                                 "2024-01-01X00:00:00Z",
                                 "",
                                 "x",
                                 "2024-01-01T00:00:00.0000000"}) {
            QTest::newRow(text) << QString::fromUtf8(text);
        }
        // Other digits than ASCII ones, which the general parser may take.
        QTest::newRow("full-width year") << QStringLiteral("２０２４-01-01T00:00:00Z");
        // These two digits take four bytes in UTF-8 where "05" takes two, so a reader that counts
        // bytes sees shifted positions.
        QTest::newRow("Arabic-Indic seconds") << QStringLiteral("2024-01-01T00:00:٠٥Z");
    }
    void datesAsTheGeneralParserReadsThem() {
        QFETCH(QString, text);
        const QByteArray utf8 = text.toUtf8();
        // For an empty text "none" is stated outright and the reference is not asked.
        const std::optional<ZirvDateTime> expected =
            text.isEmpty() ? std::nullopt : ZirvDateTime::parseIso(text);
        // The view points into utf8, which has to outlive the call. The size is passed along, so
        // the reader gets the length without looking for a terminator.
        QCOMPARE(shown(api::model_json::dateFromUtf8(
                     std::string_view(utf8.constData(), size_t(utf8.size())))),
                 shown(expected));
    }

    void integersInTextFormAsQtWritesThem_data() {
        QTest::addColumn<bool>("pooled");
        QTest::newRow("in a pool's scope") << true;
        QTest::newRow("without a pool") << false;
    }
    // Integer values where a text is read (a provider's id) read as
    // QString::number writes them, to the ends of both integer kinds.
    void integersInTextFormAsQtWritesThem() {
        QFETCH(bool, pooled);
        // The scope is opened for the pooled row alone. It is declared before the document, so it
        // is destroyed after it and covers every text made in between.
        std::optional<json::TextPoolScope> scope;
        if (pooled)
            scope.emplace();
        // The last two numbers fit only an unsigned 64-bit integer; the two before them are the
        // ends of the signed range.
        const JsonDoc doc(R"([0,7,-1,1234567890123,-9223372036854775808,9223372036854775807,
            9223372036854775808,18446744073709551615])");
        const QString expected[] = {QString::number(0),
                                    QString::number(7),
                                    QString::number(-1),
                                    QString::number(int64_t(1234567890123)),
                                    QString::number(std::numeric_limits<int64_t>::min()),
                                    QString::number(std::numeric_limits<int64_t>::max()),
                                    QString::number(uint64_t(9223372036854775808ull)),
                                    QString::number(std::numeric_limits<uint64_t>::max())};
        qsizetype i = 0;
        for (json::Element e : doc.array()) {
            const QString text = api::model_json::textForm(e);
            QCOMPARE(text, expected[i++]);
            // The unit after the last character must be zero, with a pool or without, so that the
            // text can go to code that expects a terminated string.
            QCOMPARE(text.utf16()[text.size()], u'\0');
        }
        // Without this count an array that ended early, or was empty, would pass.
        QCOMPARE(i, qsizetype(std::size(expected)));
    }
};

ZIRV_TEST_MAIN(TstModelJson)
#include "tst_model_json.moc"
