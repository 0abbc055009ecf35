#include <QTest>

#include "support/test_main.h"
#include "core/api/models/model_json.h"

namespace {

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
    void initTestCase() { qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); }
    void cleanupTestCase() { qunsetenv("TZ"); }

    void datesAsTheGeneralParserReadsThem_data() {
        QTest::addColumn<QString>("text");
        for (const char* text :
             {"2024-02-03T04:05:06.1234567Z", "2024-02-03T04:05:06Z", "2024-02-03T04:05:06z",
              "2024-02-03T04:05:06,5Z", "2024-02-03T04:05:06.Z", "2024-02-03T04:05:06.1",
              "2024-02-29T23:59:59.999999999Z", "2023-02-29T00:00:00Z", "2024-02-30T00:00:00Z",
              "2024-13-01T00:00:00Z", "2024-00-10T00:00:00Z", "2024-01-01T24:00:00Z",
              "2024-01-01T23:60:00Z", "2024-01-01T00:00:60Z", "0000-01-01T00:00:00Z",
              "9999-12-31T23:59:59.9999999Z", "2024-01-01T00:00:00.0000000+02:00",
              "2024-01-01T00:00:00 Z", "2024-01-01T00:00:00", "2024-01-01", "20240101T000000Z",
              "2024-01-01T00:00:00.12a4Z", "2024-01-01T00:00:00.000001Z", "2024-01-01T00:00Z",
              "+12024-01-01T00:00:00Z", "2024-01-01T00:00:00ZZ", "2024-01-01X00:00:00Z", "",
              "x", "2024-01-01T00:00:00.0000000"}) {
            QTest::newRow(text) << QString::fromUtf8(text);
        }
        // Other digits than ASCII ones, which the general parser may take.
        QTest::newRow("full-width year") << QStringLiteral("２０２４-01-01T00:00:00Z");
        QTest::newRow("Arabic-Indic seconds") << QStringLiteral("2024-01-01T00:00:٠٥Z");
    }
    void datesAsTheGeneralParserReadsThem() {
        QFETCH(QString, text);
        const QByteArray utf8 = text.toUtf8();
        const std::optional<ZirvDateTime> expected =
            text.isEmpty() ? std::nullopt : ZirvDateTime::parseIso(text);
        QCOMPARE(shown(api::model_json::dateFromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())))),
                 shown(expected));
    }
};

ZIRV_TEST_MAIN(TstModelJson)
#include "tst_model_json.moc"
