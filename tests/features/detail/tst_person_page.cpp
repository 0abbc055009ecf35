/*
 * Covers the person page in two layers: the functions that decide its texts, groups and sizes, and
 * the view model fetching a person and a filmography from the fake server. It also checks the line
 * cut used for long biographies and the model of the cast row. Model tests register the replies,
 * open the page and then poll its states, because replies arrive through the event loop. Person
 * and filmography have separate states, so one can fail while the other stays as it is.
 */
#include <QFont>
#include <QGuiApplication>
#include <QTest>
#include <memory>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/home_rows_fixture.h"
#include "core/utils/app_localizations.h"
#include "features/detail/cast_section_model.h"
#include "features/detail/detail_types.h"
#include "features/detail/overview_layout.h"
#include "features/detail/person_page_view_model.h"
#include "features/detail/person_rules.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

namespace {

// A date without a time becomes the start of that day in local time.
ZirvDateTime day(const char* iso) {
    return ZirvDateTime::fromQDateTime(
        QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// Year 0 leaves the production year unset instead of storing a zero, which is how the tests make
// an item without a year. The name repeats the id.
domain::MediaItem itemOf(const char* id, int year) {
    domain::MediaItem item;
    item.id = QString::fromLatin1(id);
    item.name = item.id;
    if (year)
        item.productionYear = year;
    return item;
}

// The person is fetched like any other item, by id, while the filmography comes from the item
// list. Two separate routes let a test fail one and answer the other.
const QString kPersonRoute = QStringLiteral("/emby/Users/{userId}/Items/{itemId}");
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");

}  // namespace

// The person page: the texts and order it decides, and its states over the
// fake server (a person that fails, one whose filmography fails); and the
// detail page's cast row that leads to it.
class TestPersonPage : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;

    // The QML engine would call componentComplete() once the properties are set. There is no
    // engine here, so the test calls it, and only after the width and the id are in place.
    std::unique_ptr<PersonPageViewModel> open(const QString& id, double width = 1280) {
        auto page = std::make_unique<PersonPageViewModel>(_world->scope());
        page->setWindowWidth(width);
        page->setPersonId(id);
        page->componentComplete();
        return page;
    }

private Q_SLOTS:
    void init() { _world = std::make_unique<HomeRowsFixture>(); }
    void cleanup() { _world.reset(); }

    // The overview wins over the biographies; without one the first biography is taken, and with
    // neither the text is empty.
    void biography_data() {
        QTest::addColumn<QString>("overview");
        QTest::addColumn<QStringList>("biographies");
        QTest::addColumn<QString>("shown");
        QTest::newRow("overview") << "Own words." << QStringList{"Other"} << "Own words.";
        QTest::newRow("empty overview") << "" << QStringList{"First", "Second"} << "First";
        QTest::newRow("neither") << "" << QStringList{} << "";
    }
    void biography() {
        QFETCH(QString, overview);
        QFETCH(QStringList, biographies);
        QFETCH(QString, shown);
        api::PersonDetail person;
        // An empty column leaves the field unset, so that row tests an absent overview.
        if (!overview.isEmpty())
            person.overview = overview;
        person.biographies = biographies;
        QCOMPARE(person_rules::biographyText(person), shown);
    }

    // Ages are full years. From March 1950 to May 2010 makes 60; a birthday in June is not reached
    // by then, so 59. The living are counted up to the day passed in: 2026 - 1978 = 48, the June
    // birthday being past. Without a birth date there is no text, even if the date of death is
    // known.
    void age_data() {
        QTest::addColumn<QString>("born");
        QTest::addColumn<QString>("died");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("dead") << "1950-03-01"
                              << "2010-05-01"
                              << "en"
                              << "1950 - 2010 · 60 years old";
        QTest::newRow("birthday not reached") << "1950-06-01"
                                              << "2010-05-01"
                                              << "en"
                                              << "1950 - 2010 · 59 years old";
        QTest::newRow("living") << "1978-06-14"
                                << ""
                                << "en"
                                << "48 years old";
        QTest::newRow("living, Chinese") << "1978-06-14"
                                         << ""
                                         << "zh"
                                         << "48 岁";
        QTest::newRow("no birth date") << ""
                                       << "2010-05-01"
                                       << "en"
                                       << "";
    }
    void age() {
        QFETCH(QString, born);
        QFETCH(QString, died);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        api::PersonDetail person;
        if (!born.isEmpty())
            person.premiereDate = day(born.toLatin1().constData());
        if (!died.isEmpty())
            person.endDate = day(died.toLatin1().constData());
        // Today is an argument, so the expected ages do not change with the clock.
        QCOMPARE(person_rules::ageText(person, day("2026-12-28"), AppLocalizations(locale)), text);
    }

    // Newest year first, no year last, the reply's order inside a year.
    void filmographyByYear() {
        // The input mixes the years on purpose: c and e share 2021, a and d share 2019, and b has
        // none. Each pair must keep its order from the input, so the grouping may not reorder
        // items within a year.
        const QList<person_rules::YearGroup> groups =
            person_rules::groupByYear({itemOf("a", 2019), itemOf("b", 0), itemOf("c", 2021),
                                       itemOf("d", 2019), itemOf("e", 2021)});
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].year, 2021);
        QCOMPARE(HomeRowsFixture::idsOf(groups[0].items), QStringList({"c", "e"}));
        QCOMPARE(groups[1].year, 2019);
        QCOMPARE(HomeRowsFixture::idsOf(groups[1].items), QStringList({"a", "d"}));
        // Year 0 marks the group without a year, and yearLabel() below turns the same 0 into
        // words.
        QCOMPARE(groups[2].year, 0);
        const AppLocalizations en(QStringLiteral("en"));
        QCOMPARE(person_rules::yearLabel(0, en), "Unknown year");
        QCOMPARE(person_rules::yearLabel(2019, en), "2019");
    }

    // The two scales act on different sizes. The desktop scale of 1.2 enlarges card and row (150
    // to 180, 270 to 324) but leaves the portrait at 140; the TV scale of 1.25 enlarges portrait
    // and header (140 to 175, 280 to 350) but leaves the card at 150. The phone has its own set of
    // sizes.
    void metrics_data() {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<double>("tv");
        QTest::addColumn<double>("desktop");
        QTest::addColumn<double>("portrait");
        QTest::addColumn<double>("header");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("row");
        QTest::newRow("phone") << true << 1.0 << 1.0 << 100.0 << 200.0 << 110.0 << 220.0;
        QTest::newRow("desktop") << false << 1.0 << 1.2 << 140.0 << 280.0 << 180.0 << 324.0;
        QTest::newRow("tv") << false << 1.25 << 1.0 << 175.0 << 350.0 << 150.0 << 270.0;
    }
    void metrics() {
        QFETCH(bool, phone);
        QFETCH(double, tv);
        QFETCH(double, desktop);
        const person_rules::Metrics m = person_rules::metricsFor(phone, tv, desktop);
        // QTEST compares directly with the named column of the current row, so these columns need
        // no QFETCH.
        QTEST(m.portraitWidth, "portrait");
        QTEST(m.headerHeight, "header");
        QTEST(m.cardWidth, "card");
        QTEST(m.rowHeight, "row");
    }

    // Four lines or fewer are shown whole; a longer biography is cut on its
    // fourth line.
    void biographyCut() {
        QFont font;
        // Even with a fixed pixel size the glyph widths depend on the fonts installed, so the text
        // is grown by measuring and not written out.
        font.setPixelSize(14);
        const QString moreText = QStringLiteral("Show more");
        const double width = 300;
        QString text;
        // Stops just before the word that would start a fifth line, which leaves the longest text
        // of this kind that still takes four lines.
        while (OverviewLayout::lineCount(text + QStringLiteral(" word"), font, width) <= 4)
            text += QStringLiteral(" word");
        text = text.trimmed();
        QCOMPARE(OverviewLayout::lineCount(text, font, width), 4);
        // The same text is tried with a limit of four and of three lines, so the limit itself must
        // be what decides.
        QVERIFY(OverviewLayout::cutFor(text, font, width, moreText, 4).fits);
        QVERIFY(!OverviewLayout::cutFor(text, font, width, moreText, 3).fits);

        const QString longer = text + QStringLiteral(" and more words after that");
        const OverviewLayout::Cut cut = OverviewLayout::cutFor(longer, font, width, moreText, 4);
        QVERIFY(!cut.fits);
        QCOMPARE(OverviewLayout::lineCount(longer.left(cut.position), font, width), 4);
        // The cut lies before the end of the text that filled four lines, because the last line
        // must also hold "Show more".
        QVERIFY(cut.position < text.size());
    }

    // The first 15 people in the item's order; no tag, no picture; an empty
    // role, no second line.
    void castRow() {
        domain::MediaItem item;
        item.id = QStringLiteral("m");
        QList<domain::MediaPerson> people;
        // Twenty people exceed the row's limit of 15. Only p0 gets a picture tag and only p1 a
        // role, so these two entries show both the filled and the empty case of each field.
        for (int i = 0; i < 20; ++i) {
            domain::MediaPerson p;
            p.id = QStringLiteral("p%1").arg(i);
            p.name = QStringLiteral("Person %1").arg(i);
            if (i == 0)
                p.primaryImageTag = QStringLiteral("t0");
            if (i == 1)
                p.role = QStringLiteral("Captain");
            people << p;
        }
        item.people = people;
        CastSectionModel cast;
        cast.setWindowWidth(1280);
        cast.setItem(QVariant::fromValue(item));
        // The list crosses to QML as maps, so its fields are read by key; p14 in last place shows
        // that the cut keeps the first 15.
        const QVariantList shown = cast.people();
        QCOMPARE(shown.size(), 15);
        QCOMPARE(shown.first().toMap().value("personId").toString(), "p0");
        QCOMPARE(shown.last().toMap().value("personId").toString(), "p14");
        QCOMPARE(shown[1].toMap().value("imageUrl").toString(), "");
        QCOMPARE(shown[0].toMap().value("role").toString(), "");
        QCOMPARE(shown[1].toMap().value("role").toString(), "Captain");
    }

    // The phone stays at 1.0 even with a desktop scale of 1.3, the TV uses 1.25, and only the
    // desktop follows the scale passed in.
    void castScale_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("desktop");
        QTest::addColumn<double>("scale");
        QTest::newRow("phone") << true << false << 1.3 << 1.0;
        QTest::newRow("desktop") << false << false << 1.2 << 1.2;
        QTest::newRow("tv") << false << true << 1.0 << 1.25;
    }
    void castScale() {
        QFETCH(bool, mobile);
        QFETCH(bool, tv);
        QFETCH(double, desktop);
        QTEST(CastSectionModel::scaleFor(mobile, tv, desktop), "scale");
    }

    // A person that fails shows the error view; Retry asks again.
    void aFailedPersonShowsTheErrorViewAndRetries() {
        // Only the person's route is made to fail, and that alone must put the whole page into its
        // error state.
        _world->server.on("GET", kPersonRoute).reply(FakeReply::text(500, QStringLiteral("boom")));
        auto page = open(QStringLiteral("p-1"));
        QTRY_COMPARE(page->state(), "error");
        QVERIFY2(page->errorText().startsWith("Error: "), qPrintable(page->errorText()));
        // Both good replies are in place before retry(), since the second attempt goes straight to
        // them.
        _world->server.on("GET", kPersonRoute)
            .reply(200, Json{{"Id", "p-1"}, {"Name", "Back Again"}, {"Type", "Person"}});
        _world->server.on("GET", kItemsRoute).reply(200, Json{{"Items", Json::array()}});
        page->retry();
        QTRY_COMPARE(page->state(), "content");
        QCOMPARE(page->name(), "Back Again");
        // An empty list ends as "none", the same state that a failed filmography reaches in the
        // next test.
        QTRY_COMPARE(page->filmographyState(), "none");
    }

    // A failed filmography leaves the rest of the page.
    void aFailedFilmographyLeavesThePerson() {
        _world->server.on("GET", kPersonRoute)
            .reply(200, Json{{"Id", "p-2"},
                             {"Name", "Someone"},
                             {"Type", "Person"},
                             {"CommunityRating", 8.25}});
        _world->server.on("GET", kItemsRoute).reply(FakeReply::text(500, QStringLiteral("x")));
        auto page = open(QStringLiteral("p-2"));
        QTRY_COMPARE(page->state(), "content");
        QTRY_COMPARE(page->filmographyState(), "none");
        // Looks at the person's state again once the filmography has settled, since a late failure
        // could otherwise still replace the content.
        QCOMPARE(page->state(), "content");
        // 8.25 is exact in binary and therefore a true tie at one decimal. The expected text
        // rounds it up; rounding half to even would give 8.2.
        QCOMPARE(page->rating(), "8.3");
        QVERIFY(page->yearGroups().isEmpty());
    }

    // The filmography's groups carry the label, the count and the cards;
    // a tap opens the detail page with the item.
    void groupsAndTaps() {
        _world->server.on("GET", kPersonRoute)
            .reply(200, Json{{"Id", "p-3"}, {"Name", "Someone"}, {"Type", "Person"}});
        // m1 is given a year and m2 is not, so the two items land in separate groups, the one
        // without a year last.
        Json a = HomeRowsFixture::serverItem(QStringLiteral("m1"));
        a["ProductionYear"] = 2021;
        Json b = HomeRowsFixture::serverItem(QStringLiteral("m2"));
        _world->server.on("GET", kItemsRoute).reply(200, HomeRowsFixture::itemsReply({a, b}));
        auto page = open(QStringLiteral("p-3"));
        QTRY_COMPARE(page->filmographyState(), "content");
        const QVariantList groups = page->yearGroups();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].toMap().value("label").toString(), "2021");
        QCOMPARE(groups[1].toMap().value("label").toString(), "Unknown year");
        QCOMPARE(groups[1].toMap().value("count").toString(), "(1)");
        // Attached before the tap, because a spy records only what is emitted after it exists. The
        // count is checked without waiting, so the signal must come from within openItem().
        QSignalSpy opened(page.get(), &PersonPageViewModel::detailRequested);
        // Only the id goes in. The model has to find the item among its loaded groups, as the
        // signal carries the item as its second argument.
        page->openItem(QStringLiteral("m2"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toString(), "m2");
        QVERIFY(opened[0][1].canConvert<domain::MediaItem>());
    }
};

// biographyCut() measures text, and fonts need a QGuiApplication, hence the GUI form of main.
ZIRV_TEST_GUI_MAIN(TestPersonPage, zirv_test::Setup::PathsAndLogger)
#include "tst_person_page.moc"
