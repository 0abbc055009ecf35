/*
 * Checks the planning of the home page on plain values, without a server, a scope or an event
 * loop. The helpers turn short ids into libraries and slot names into a configuration;
 * planHomeSections or sortLibraries does its work, and other helpers turn the result back into
 * strings, so a failed comparison prints lists that can be read. The labels of item types are
 * checked in the same way, with the language passed in.
 */
#include <QTest>

#include "core/utils/app_localizations.h"
#include "features/home/home_sections.h"
#include "support/test_main.h"

using Kind = HomeRow::Kind;

namespace {

domain::MediaLibrary library(const QString& id) {
    domain::MediaLibrary l;
    l.id = id;
    l.name = QStringLiteral("Library ") + id;
    return l;
}

QList<domain::MediaLibrary> libraries(const QStringList& ids) {
    QList<domain::MediaLibrary> list;
    for (const QString& id : ids)
        list << library(id);
    return list;
}

QStringList idsOf(const QList<domain::MediaLibrary>& list) {
    QStringList ids;
    for (const auto& l : list)
        ids << l.id;
    return ids;
}

// A row as "kind" or "latest:<library id>".
QStringList rowsOf(const HomeSectionsPlan& plan) {
    QStringList rows;
    for (const HomeRow& row : plan.rows) {
        QString text = HomeRow::kindName(row.kind);
        if (row.kind == Kind::latest)
            text += QStringLiteral(":") + row.library.id;
        // Both library forms have the kind myMedia; the suffix is what tells librarybuttons from
        // smalllibrarytiles.
        if (row.buttonForm)
            text += QStringLiteral(":buttons");
        rows << text;
    }
    return rows;
}

// The defaults let a table row name only what it changes. All four lists have the same type, so
// the order matters: slots, library order, latest exclusions, my-media exclusions. A swap would
// still compile.
HomescreenConfigState config(QStringList sections, QStringList ordered = {},
                             QStringList latestOut = {}, QStringList myMediaOut = {}) {
    HomescreenConfigState c;
    c.sections = std::move(sections);
    c.orderedViews = std::move(ordered);
    c.latestItemsExcludes = std::move(latestOut);
    c.myMediaExcludes = std::move(myMediaOut);
    return c;
}

}  // namespace

class TestHomeSections : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sortsLibraries_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no order: unchanged")
            << QStringList{"b", "a"} << QStringList{} << QStringList{"b", "a"};
        // The order takes c and a first; b and d are left over and keep the order they were given
        // in.
        QTest::newRow("ordered first, the rest after in their order")
            << QStringList{"a", "b", "c", "d"} << QStringList{"c", "a"}
            << QStringList{"c", "a", "b", "d"};
        // "gone" matches no library and is passed over, b comes first, and a follows as the rest.
        QTest::newRow("an id without a library adds nothing")
            << QStringList{"a", "b"} << QStringList{"gone", "b"} << QStringList{"b", "a"};
        // The second b finds its library already placed. If it were added again, the result would
        // be b, b, a, c.
        QTest::newRow("an id named twice adds nothing the second time")
            << QStringList{"a", "b", "c"} << QStringList{"b", "b", "a"}
            << QStringList{"b", "a", "c"};
    }
    void sortsLibraries() {
        QFETCH(QStringList, given);
        QFETCH(QStringList, order);
        QFETCH(QStringList, expected);
        QCOMPARE(idsOf(sortLibraries(libraries(given), order)), expected);
    }

    void mapsSlotsToRows_data() {
        QTest::addColumn<HomescreenConfigState>("configuration");
        QTest::addColumn<QStringList>("expected");
        // Counts the slots that gave something, not the rows: one latestmedia slot gives a row for
        // each library but adds one here.
        QTest::addColumn<int>("rendered");
        const QStringList none{"none", "none", "none", "none", "none", "none"};
        // A state built without arguments brings its own slots. Five of them count, and the latest
        // slot spreads over three libraries, which makes seven rows.
        QTest::newRow("the default layout")
            << HomescreenConfigState{}
            << QStringList{"myMedia",  "resume",   "resumeAudio", "liveTv",
                           "latest:a", "latest:b", "latest:c"}
            << 5;
        // The carousel slot is missing from the rows and from the rendered count, yet it remains
        // one of the configured sections compared in the test body.
        QTest::newRow("an unknown slot gives no row")
            << config({"resume", "carousel", "nextup", "none", "none", "none", "none"})
            << QStringList{"resume", "nextUp"} << 2;
        QTest::newRow("livetv and activerecordings take a slot and draw nothing")
            << config({"livetv", "activerecordings", "none", "none", "none", "none", "none"})
            << QStringList{"liveTv", "activeRecordings"} << 2;
        QTest::newRow("the same kind in two slots gives two rows")
            << config({"resume", "librarybuttons", "resume", "none", "none", "none", "none"})
            << QStringList{"resume", "myMedia:buttons", "resume"} << 3;
        // The order c, a sorts the libraries to c, a, b; without a, that leaves c and b. Both rows
        // come from one slot, so rendered is 1.
        QTest::newRow("one excluded latest library of three: two rows, configured order")
            << config({"latestmedia", "none", "none", "none", "none", "none", "none"}, {"c", "a"},
                      {"a"})
            << QStringList{"latest:c", "latest:b"} << 1;
    }
    void mapsSlotsToRows() {
        QFETCH(HomescreenConfigState, configuration);
        QFETCH(QStringList, expected);
        QFETCH(int, rendered);
        const HomeSectionsPlan plan = planHomeSections(configuration, libraries({"a", "b", "c"}));
        QCOMPARE(rowsOf(plan), expected);
        QCOMPARE(plan.rendered, rendered);
        // Every configured slot counts here, "none" and unknown names included.
        QCOMPARE(plan.sections, int(configuration.sections.size()));
    }

    void logsTheLayoutLine() {
        // Seven slots, three of them not "none". Leaving b out of the latest rows keeps a and c,
        // so two; leaving a and c out of my media keeps b, so one.
        const HomeSectionsPlan plan = planHomeSections(
            config({"smalllibrarytiles", "resume", "latestmedia", "none", "none", "none", "none"},
                   {}, {"b"}, {"a", "c"}),
            libraries({"a", "b", "c"}));
        QCOMPARE(plan.logLine(), QStringLiteral("StandardContent: sections=7, rendered=3, "
                                                "myMediaLibraries=1, latestLibraries=2"));
        // The exclusion lists work apart from each other: b is out of the latest rows and still in
        // my media.
        QCOMPARE(idsOf(plan.myMediaLibraries), QStringList{"b"});
    }

    void labelsTypes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Movie") << "Movie"
                               << "Movie";
        QTest::newRow("Series") << "Series"
                                << "Series";
        // An episode is labelled with the word for its series, so the label is not simply the
        // type's name.
        QTest::newRow("Episode: the series word") << "Episode"
                                                  << "Series";
        QTest::newRow("BoxSet: nothing") << "BoxSet"
                                         << "";
    }
    void labelsTypes() {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QCOMPARE(getTypeLabel(type, AppLocalizations::english()), expected);
    }
    void labelsTypesInTheLanguage() {
        // The language comes in as an argument, so no shared locale has to be switched and put
        // back.
        QCOMPARE(getTypeLabel(QStringLiteral("Movie"), AppLocalizations(QStringLiteral("ja"))),
                 QStringLiteral("映画"));
    }
};

ZIRV_TEST_MAIN(TestHomeSections)
#include "tst_home_sections.moc"
