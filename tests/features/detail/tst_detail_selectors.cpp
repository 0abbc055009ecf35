/*
 * Checks the version and subtitle selectors on three levels: the functions that make their texts,
 * the list models behind their menus, and the QML views in a real window. The upper levels reuse
 * the texts of the lower ones, so a wrong name shows up first in the table tests. The view tests
 * hand data to the root item as initial properties, click through the window as a user would, and
 * read the result from the root's properties. Items are found by objectName, so the names in the
 * QML are part of what these tests rely on.
 */
#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/utils/app_localizations.h"
#include "features/detail/detail_selectors.h"
#include "features/detail/selector_models.h"
#include "support/view_test_main.h"

// A statically linked QML plugin is left out by the linker unless something refers to it. These
// lines do so; without them the imports in the loaded QML would not resolve.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_DetailPlugin)

using domain::MediaSource;
using domain::MediaStream;

namespace {

// The video stream is added when at least one dimension is given. With neither, the source has no
// video stream at all, which is a different case from a stream that lacks its height; detailLine
// has a row for each.
MediaSource source(QString id, std::optional<QString> name, std::optional<int64_t> bitrate,
                   std::optional<int64_t> width = std::nullopt,
                   std::optional<int64_t> height = std::nullopt) {
    MediaSource s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.bitrate = bitrate;
    if (width || height) {
        MediaStream video;
        video.type = QStringLiteral("Video");
        video.width = width;
        video.height = height;
        s.videoStream = video;
    }
    return s;
}

// An aggregate, so that a row can name just the fields it sets. Designated initializers have to
// follow the order of declaration here; moving a member breaks the rows that use it.
struct StreamFields {
    int64_t index = 0;
    std::optional<QString> title;
    std::optional<QString> path;
    std::optional<QString> language;
    std::optional<QString> displayLanguage;
    std::optional<QString> displayTitle;
};

MediaStream subtitle(const StreamFields& f) {
    MediaStream s;
    s.index = f.index;
    s.type = QStringLiteral("Subtitle");
    s.title = f.title;
    s.path = f.path;
    s.language = f.language;
    s.displayLanguage = f.displayLanguage;
    s.displayTitle = f.displayTitle;
    return s;
}

// Searches depth first through the visual children, which include items that a QObject child
// search could miss, and returns the first match. The root itself is not tested. Names repeat from
// selector to selector, so callers start from the selector they mean, or they would get the first
// one's capsule. The result is null when nothing matches.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The same walk, but it goes on after a match and also looks inside it. The result is in tree
// order, and the menu tests index into it as the order of the entries.
QList<QQuickItem*> findItems(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << findItems(child, name);
    }
    return found;
}

// The click goes to the window at the item's centre in scene coordinates, so it passes through
// normal hit testing: an item that is covered or not yet laid out doesn't get it. The item must
// not be null.
void click(QQuickView& view, QQuickItem* item) {
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

}  // namespace

class TestDetailSelectors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The line joins the parts that are known. 8,500,000 bits per second reads "8.5 Mbps" and
    // 640,000 reads "640 Kbps"; a rate of 0 counts as unknown, and a size needs both width and
    // height. With no part left there is no line.
    void detailLine_data() {
        QTest::addColumn<MediaSource>("source");
        QTest::addColumn<QString>("line");  // "" for none
        QTest::newRow("size and bit rate")
            << source("a", "4K", 8'500'000, 1920, 1080) << "1920x1080 · 8.5 Mbps";
        QTest::newRow("bit rate 0, no video stream") << source("b", "Audio", 0) << "";
        QTest::newRow("no bit rate") << source("c", "x", std::nullopt, 1280, 720) << "1280x720";
        QTest::newRow("a video stream without a height")
            << source("d", "x", 640'000, 1280) << "640 Kbps";
    }
    void detailLine() {
        QFETCH(MediaSource, source);
        QFETCH(QString, line);
        const auto detail = detail_selectors::sourceDetailLine(source);
        QCOMPARE(detail.value_or(QString()), line);
        // value_or alone would let an empty string pass for no line, so presence is checked on its
        // own.
        QCOMPARE(detail.has_value(), !line.isEmpty());
    }

    // The rows fix an order of choice. The title leads, then the file name from the path, then the
    // language with the display title in brackets, then the display title alone, and last
    // "Subtitle" with the stream's index. After a title or file name the language follows in
    // brackets, the display language ("English") before the code ("eng").
    void displayName_data() {
        QTest::addColumn<MediaStream>("stream");
        QTest::addColumn<QString>("name");
        QTest::newRow("title and display language")
            << subtitle(
                   {.index = 2, .title = "Signs", .language = "eng", .displayLanguage = "English"})
            << "Signs (English)";
        QTest::newRow("an external file's name")
            << subtitle({.index = 3, .path = "C:\\subs\\Movie.zh.srt"}) << "Movie.zh";
        QTest::newRow("the display title alone")
            << subtitle({.index = 5, .displayTitle = "Chinese (Simplified)"})
            << "Chinese (Simplified)";
        QTest::newRow("nothing at all") << subtitle({.index = 7}) << "Subtitle 7";
        QTest::newRow("language and display title")
            << subtitle({.index = 8, .language = "jpn", .displayTitle = "Japanese SDH"})
            << "jpn (Japanese SDH)";
        QTest::newRow("the file name with the language")
            << subtitle({.index = 9, .path = "/media/subs/Film.srt", .language = "fre"})
            << "Film (fre)";
        // A title that already names the language says it once.
        QTest::newRow("title the same as the language")
            << subtitle({.index = 3, .title = "English", .language = "eng",
                         .displayLanguage = "English"})
            << "English";
        QTest::newRow("the same in another case")
            << subtitle({.index = 3, .title = "english", .displayLanguage = "English"})
            << "english";
        QTest::newRow("a title that names the language among other words")
            << subtitle({.index = 4, .title = "English SDH", .displayLanguage = "English"})
            << "English SDH";
        // The match goes by words, without punctuation: "Chinese (Simplified) Forced" holds both
        // words of "Chinese Simplified", so nothing is added. The next two rows mark the limits:
        // "Chinese" has one word of the two, and "Englishman" holds the letters but not the word,
        // so both get the brackets.
        QTest::newRow("a language of two words named by the title")
            << subtitle({.index = 4, .title = "Chinese (Simplified) Forced",
                         .displayLanguage = "Chinese Simplified"})
            << "Chinese (Simplified) Forced";
        QTest::newRow("a title that names only part of the language")
            << subtitle({.index = 4, .title = "Chinese", .displayLanguage = "Chinese Simplified"})
            << "Chinese (Chinese Simplified)";
        QTest::newRow("a word that only contains the language")
            << subtitle({.index = 4, .title = "Englishman", .displayLanguage = "English"})
            << "Englishman (English)";
        QTest::newRow("the language with a display title that names it")
            << subtitle({.index = 6, .language = "English", .displayTitle = "English"})
            << "English";
        // A dot parts words as well, so "Film.English" already names the language.
        QTest::newRow("a file name that names the language")
            << subtitle({.index = 9, .path = "/subs/Film.English.srt", .language = "English"})
            << "Film.English";
    }
    void displayName() {
        QFETCH(MediaStream, stream);
        QFETCH(QString, name);
        QCOMPARE(detail_selectors::subtitleDisplayName(stream, AppLocalizations::english()), name);
    }

    // The short form of a version's name: the first part that no other
    // version's name also says.
    void compactName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("compact");
        // Both parts are unique here, and the first one wins. In the next row "1080p" is also in
        // the other name, so the choice moves on to "Director's Cut".
        QTest::newRow("the resolution tells it apart")
            << "1080p · Director's Cut" << QStringList{"2160p HDR", "720p"} << "1080p";
        QTest::newRow("the same resolution: the cut tells it apart")
            << "1080p · Director's Cut" << QStringList{"1080p · Theatrical"} << "Director's Cut";
        // "4K" is in "4K Web" and "Remux" is in "Remux 1080p". No part is left that tells the
        // version apart, so the whole name stays.
        QTest::newRow("a part found in another name in other words")
            << "4K - Remux" << QStringList{"Remux 1080p", "4K Web"} << "4K - Remux";
        // A part counts as said elsewhere when its words are there, in whatever order: "Cut
        // Director's" matches "Director's Cut", which leaves "4K".
        QTest::newRow("the words of a part in another order")
            << "Cut Director's · 4K" << QStringList{"Director's Cut"} << "4K";
        QTest::newRow("parts split at a slash") << "4K/Remux" << QStringList{"4K/WEB-DL"}
                                                << "Remux";
        QTest::newRow("a name of one part") << "2160p HDR" << QStringList{"1080p · HDR"}
                                            << "2160p HDR";
        // A hyphen parts a name only with spaces around it, as in "4K - Remux". "Blu-ray" stays
        // one part, is found in the other name and is passed over.
        QTest::newRow("a hyphen inside a word splits no part")
            << "Blu-ray · Extended" << QStringList{"Blu-ray · Theatrical"} << "Extended";
        // With nothing to be told apart from, the name isn't shortened, although its first part
        // would be unique.
        QTest::newRow("the only version") << "1080p · Director's Cut" << QStringList{}
                                          << "1080p · Director's Cut";
        QTest::newRow("no name") << "" << QStringList{"720p"} << "";
    }
    void compactName() {
        QFETCH(QString, name);
        QFETCH(QStringList, others);
        QFETCH(QString, compact);
        // The list holds the shown version too, under an id of its own. The function has to leave
        // that one out of the comparison; otherwise each part would be found in its own name and
        // nothing would ever be shortened.
        QList<MediaSource> sources{source("shown", name, std::nullopt)};
        for (int i = 0; i < others.size(); ++i)
            sources << source(QString::number(i), others.at(i), std::nullopt);
        QCOMPARE(detail_selectors::compactSourceName(sources.first(), sources), compact);
    }

    void fileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");  // "" for none
        // The name starts after the last separator, slash or backslash, whatever system the test
        // runs on, since the path comes from the server's. Only the last extension goes:
        // "Movie.zh.srt" keeps its ".zh".
        QTest::newRow("Windows path") << "C:\\subs\\Movie.zh.srt"
                                      << "Movie.zh";
        QTest::newRow("mixed separators") << "/a\\b/c.d.ass"
                                          << "c.d";
        QTest::newRow("no extension") << "/subs/README"
                                      << "README";
        // The dot that starts a name doesn't start an extension; cutting there would leave
        // nothing.
        QTest::newRow("a leading dot only") << "/subs/.hidden"
                                            << ".hidden";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a folder") << "/subs/"
                                  << "";
    }
    void fileName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(detail_selectors::fileNameFromPath(path).value_or(QString()), name);
        // No path gives no name, as opposed to an empty text.
        QCOMPARE(detail_selectors::fileNameFromPath(std::nullopt), std::nullopt);
    }

    // Index 4 while no stream has it: the close-subtitle text, and no entry
    // chosen, not even the first.
    void anUnmatchedSubtitleIndexChoosesNothing() {
        SubtitleMenuModel model;
        // Attached before the first change, the tester listens to the model's signals and fails
        // the test when a reset or row change is not announced properly.
        QAbstractItemModelTester tester(&model);
        model.setStreams(
            {subtitle({.index = 2, .title = "Signs"}), subtitle({.index = 3, .title = "Full"})});
        model.setSelectedIndex(4);
        QCOMPARE(model.currentText(), QStringLiteral("Close Subtitle"));
        // Two streams and the close entry, which takes row 0 with the value -1. A stream's row is
        // thus its place in the list plus one, and its value is the stream's own index: row 2 has
        // 3.
        QCOMPARE(model.rowCount(), 3);
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(!model.index(row).data(SubtitleMenuModel::CheckedRole).toBool());
        QCOMPARE(model.index(0).data(SubtitleMenuModel::ValueRole).toInt(), -1);
        QCOMPARE(model.index(2).data(SubtitleMenuModel::ValueRole).toInt(), 3);

        // -1 is a real choice, the close entry, and checks row 0. The unmatched 4 above shows the
        // same text without checking anything.
        model.setSelectedIndex(-1);
        QVERIFY(model.index(0).data(SubtitleMenuModel::CheckedRole).toBool());
        model.setSelectedIndex(3);
        QCOMPARE(model.currentText(), QStringLiteral("Full"));
        QVERIFY(model.index(2).data(SubtitleMenuModel::CheckedRole).toBool());
        QVERIFY(!model.index(0).data(SubtitleMenuModel::CheckedRole).toBool());
    }

    // The remembered id of a deleted version: no entry is checked, the
    // capsule still shows the version it is given.
    void aRememberedIdOfADeletedVersionChecksNothing() {
        MediaSourceMenuModel model;
        QAbstractItemModelTester tester(&model);
        const QList<MediaSource> sources{source("a", "1080p", 8'500'000, 1920, 1080),
                                         source("b", "720p", 0)};
        model.setMediaSources(sources);
        // Source and id are set apart: the capsule's text comes from the source, the check marks
        // from the id. Setting one must not change the other, which is what lets "1080p" stay on
        // show with no entry checked.
        model.setSelectedSource(sources.first());
        model.setSelectedId(QStringLiteral("deleted"));
        QCOMPARE(model.currentText(), QStringLiteral("1080p"));
        QVERIFY(!model.index(0).data(MediaSourceMenuModel::CheckedRole).toBool());
        QVERIFY(!model.index(1).data(MediaSourceMenuModel::CheckedRole).toBool());
        model.setSelectedId(QStringLiteral("b"));
        QVERIFY(model.index(1).data(MediaSourceMenuModel::CheckedRole).toBool());
        QCOMPARE(model.index(0).data(MediaSourceMenuModel::DetailRole).toString(),
                 QStringLiteral("1920x1080 · 8.5 Mbps"));
        // The second version has no video stream and a bit rate of 0, so there is no detail line
        // to make room for.
        QVERIFY(!model.index(1).data(MediaSourceMenuModel::HasDetailRole).toBool());
    }

    // The views over the data a page hands in: the capsules' texts, the menus'
    // entries and check marks, and the values a choice reports.
    void theSelectorsAsShown() {
        QQuickView view;
        // The import path and the initial properties both have to be set before setSource, which
        // loads the file and creates the root item at once.
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        const QList<MediaSource> sources{source("a", "Director's Cut", 8'500'000, 1920, 1080),
                                         source("b", "Theatrical", 0)};
        const QList<MediaStream> streams{
            subtitle({.index = 3, .title = "Signs", .displayLanguage = "English"}),
            subtitle({.index = 5, .path = "C:\\subs\\Movie.zh.srt"})};
        view.setInitialProperties({{"sources", QVariant::fromValue(MediaSourceList{sources})},
                                   {"source", QVariant::fromValue(sources[1])},
                                   {"sourceId", "b"},
                                   {"streams", QVariant::fromValue(MediaStreamList{streams})},
                                   {"subtitleIndex", 5}});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Selectors.qml")));
        // Without a Ready view rootObject() is null and the lookups below would crash; stopping
        // here prints the QML errors instead.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        // Clicks need a window that is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();

        QQuickItem* versions = findItem(root, "versions");
        QQuickItem* subtitles = findItem(root, "subtitles");
        auto texts = [](QQuickItem* selector) {
            return QStringList{findItem(selector, "selectorCaption")->property("text").toString(),
                               findItem(selector, "selectorChoice")->property("text").toString()};
        };
        QCOMPARE(texts(versions), (QStringList{"Versions", "Theatrical"}));
        QCOMPARE(texts(subtitles), (QStringList{"Subtitle", "Movie.zh"}));
        // Regular and compact capsules.
        QCOMPARE(findItem(versions, "selectorCapsule")->height(), 44.0);
        QCOMPARE(findItem(subtitles, "selectorCapsule")->height(), 40.0);

        // The version menu: two entries, the second checked, the first with its detail line.
        click(view, findItem(versions, "selectorCapsule"));
        // The open menu is not below the root item but in the window's overlay, so entries are
        // looked up from the window's content item.
        QQuickItem* overlay = view.contentItem();
        // The menu's entries appear only after events have run, so the count is polled, not read
        // once.
        QTRY_COMPARE(findItems(overlay, "selectorEntry").size(), 2);
        QList<QQuickItem*> entries = findItems(overlay, "selectorEntry");
        QCOMPARE(entries[0]->property("checked").toBool(), false);
        QCOMPARE(entries[1]->property("checked").toBool(), true);
        QVERIFY(findItem(entries[0], "selectorEntryDetail")->isVisible());
        QCOMPARE(findItem(entries[0], "selectorEntryDetail")->property("text").toString(),
                 QStringLiteral("1920x1080 · 8.5 Mbps"));
        QVERIFY(!findItem(entries[1], "selectorEntryDetail")->isVisible());
        QVERIFY(!findItem(entries[0], "selectorCheck")->isVisible());
        QVERIFY(findItem(entries[1], "selectorCheck")->isVisible());
        click(view, entries[0]);
        QTRY_COMPARE(root->property("chosenSource").toString(), QStringLiteral("a"));
        // Waits until the first menu is gone. Otherwise its entries would be counted with those of
        // the next one, or it would take the click meant for the other capsule. The old entry
        // pointers are not used after this; the list is fetched again.
        QTRY_COMPARE(findItems(overlay, "selectorEntry").size(), 0);

        // The subtitle menu: the close entry first, then the streams.
        click(view, findItem(subtitles, "selectorCapsule"));
        QTRY_COMPARE(findItems(overlay, "selectorEntry").size(), 3);
        entries = findItems(overlay, "selectorEntry");
        QCOMPARE(entries[0]->property("label").toString(), QStringLiteral("Close Subtitle"));
        QCOMPARE(entries[1]->property("label").toString(), QStringLiteral("Signs (English)"));
        // Entry 2 is the second stream, whose index 5 was handed in as subtitleIndex.
        QCOMPARE(entries[2]->property("checked").toBool(), true);
        click(view, entries[0]);
        QTRY_COMPARE(root->property("chosenSubtitle").toInt(), -1);
    }

    // A capsule without the room for the version's whole name shows the part
    // that tells it apart, uncut; the whole name where it fits; the menu
    // keeps the whole names.
    void aNarrowCapsuleShowsTheDistinguishingPart() {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // "1080p" is in two of the names, so the short form of the first is "Director's Cut".
        // "720p" has just one part and is its own short form.
        const QList<MediaSource> sources{source("a", "1080p · Director's Cut", 8'500'000),
                                         source("b", "1080p · Theatrical", 0),
                                         source("c", "720p", 0)};
        view.setInitialProperties({{"sources", QVariant::fromValue(MediaSourceList{sources})},
                                   {"source", QVariant::fromValue(sources[0])},
                                   {"sourceId", "a"},
                                   {"narrowWidth", 150}});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Selectors.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();
        QQuickItem* narrow = findItem(root, "narrowVersions");
        QQuickItem* wide = findItem(root, "versions");
        QQuickItem* narrowChoice = findItem(narrow, "selectorChoice");
        QCOMPARE(narrowChoice->property("text").toString(), QStringLiteral("Director's Cut"));
        // An elided Text keeps its full string in the text property, so the comparison above can't
        // see a cut; truncated can.
        QVERIFY(!narrowChoice->property("truncated").toBool());
        QVERIFY(findItem(narrow, "selectorCapsule")->width() <= 150);
        QCOMPARE(findItem(wide, "selectorChoice")->property("text").toString(),
                 QStringLiteral("1080p · Director's Cut"));
        QVERIFY(!findItem(wide, "selectorChoice")->property("truncated").toBool());

        // Only the source changes and sourceId stays "a", so the capsule's text must follow the
        // source. Going there and back shows that the short form is worked out anew each time and
        // not kept from the first layout.
        root->setProperty("source", QVariant::fromValue(sources[2]));
        QTRY_COMPARE(narrowChoice->property("text").toString(), QStringLiteral("720p"));

        root->setProperty("source", QVariant::fromValue(sources[0]));
        QTRY_COMPARE(narrowChoice->property("text").toString(), QStringLiteral("Director's Cut"));
        // Opened from the narrow capsule on purpose: the short form must not reach the entries,
        // where the whole names are needed to choose by.
        click(view, findItem(narrow, "selectorCapsule"));
        QTRY_COMPARE(findItems(view.contentItem(), "selectorEntry").size(), 3);
        QCOMPARE(findItems(view.contentItem(), "selectorEntry")[0]->property("label").toString(),
                 QStringLiteral("1080p · Director's Cut"));
    }
};

ZIRV_TEST_VIEW_MAIN(TestDetailSelectors)
#include "tst_detail_selectors.moc"
