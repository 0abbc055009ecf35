/*
 * Checks the text of the stream cards and the rules, data and menu of the seasons section. The
 * card tests build streams in memory, have stream_cards turn them into rows and look values up by
 * English label. The rule tests call season_rules with small lists of episodes or seasons, and one
 * test runs the same behaviour through SeasonEpisodes over a fake server. The menu test replaces
 * the metadata dialogs with scripted ones and counts how often the change callback runs.
 */
#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <optional>

#include "core/api/emby_api.h"
#include "core/domain/playback_info.h"
#include "core/providers/home_rows_fixture.h"
#include "core/utils/app_localizations.h"
#include "features/detail/media_stream_cards.h"
#include "features/detail/season_rules.h"
#include "features/detail/season_section.h"
#include "shared/widgets/item_services.h"
#include "support/fake_detail_routes.h"
#include "support/test_main.h"

namespace {

using Rows = QList<stream_cards::Row>;

// The language is fixed because the tests look rows up by label text such as "Codec"; another
// language would make the lookups find nothing.
const AppLocalizations& en() {
    return AppLocalizations::english();
}

// The value of the row with that label; none when the card has no such row.
std::optional<QString> valueOf(const Rows& rows, const QString& label) {
    // Returning none rather than an empty string lets a test tell a row left out from a row with
    // an empty value. With a repeated label the first row counts.
    for (const stream_cards::Row& row : rows) {
        if (row.label == label)
            return row.value;
    }
    return std::nullopt;
}

// The name is built from the id. With letters as ids it has no digit, so a numeric query can match
// such an episode only through its index.
domain::Episode episode(const QString& id, qint64 season, qint64 index) {
    domain::Episode e;
    e.id = id;
    e.name = QStringLiteral("Episode ") + id;
    e.parentIndexNumber = season;
    e.indexNumber = index;
    return e;
}

}  // namespace

// The stream cards' rows and helpers; the seasons section's rules (header
// collapse, the season's episodes and the row's start) and its season menu.
class TestStreamCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case gives a stream, a label and the value expected under it; V() means the card must
    // not have that row at all.
    void videoRows_data() {
        QTest::addColumn<domain::MediaStream>("stream");
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<QString>>("value");
        using V = std::optional<QString>;
        // The base for the cases below. copyWith applies the lambda to a copy, so s keeps only its
        // type and codec, and later cases such as "no rates" can rely on the other fields being
        // unset.
        domain::MediaStream s;
        s.type = QStringLiteral("Video");
        s.codec = QStringLiteral(" hevc ");
        QTest::newRow("codec trimmed in capitals") << s << "Codec" << V("HEVC");
        QTest::newRow("a whole level")
            << s.copyWith([](auto& x) { x.level = 41.0; }) << "Level" << V("41");
        QTest::newRow("a level with a decimal")
            << s.copyWith([](auto& x) { x.level = 5.1; }) << "Level" << V("5.1");
        // Rates are shown with two decimals: 23.976 rounds to 23.98, and 25 is padded to 25.00.
        QTest::newRow("average frame rate")
            << s.copyWith([](auto& x) { x.averageFrameRate = 23.976; }) << "FPS" << V("23.98 fps");
        QTest::newRow("no average: the real rate")
            << s.copyWith([](auto& x) { x.realFrameRate = 25.0; }) << "FPS" << V("25.00 fps");
        // A rate of 0 counts as missing, so it must not hide a usable real rate; when both are 0
        // the row is dropped instead of reading "0.00 fps".
        QTest::newRow("an average of 0: the real rate") << s.copyWith([](auto& x) {
            x.averageFrameRate = 0.0;
            x.realFrameRate = 25.0;
        }) << "FPS" << V("25.00 fps");
        QTest::newRow("both rates 0: no row") << s.copyWith([](auto& x) {
            x.averageFrameRate = 0.0;
            x.realFrameRate = 0.0;
        }) << "FPS" << V();
        QTest::newRow("no rates: no row") << s << "FPS" << V();
        // The text "None" is treated like no value, so the row is left out rather than shown with
        // "None".
        QTest::newRow("extended type None: no range") << s.copyWith([](auto& x) {
            x.setDetail(domain::StreamDetail::ExtendedVideoType, QStringLiteral("None"));
        }) << "Video Range" << V();
        QTest::newRow("extended type shown") << s.copyWith([](auto& x) {
            x.setDetail(domain::StreamDetail::ExtendedVideoType, QStringLiteral("DolbyVision"));
        }) << "Video Range" << V("DolbyVision");
        // With both details set, VideoRange wins; the extended type is only the fallback.
        QTest::newRow("the range first") << s.copyWith([](auto& x) {
            x.setDetail(domain::StreamDetail::VideoRange, QStringLiteral("HDR"));
            x.setDetail(domain::StreamDetail::ExtendedVideoType, QStringLiteral("DolbyVision"));
        }) << "Video Range" << V("HDR");
        QTest::newRow("bit depth")
            << s.copyWith([](auto& x) { x.bitDepth = 10; }) << "Bit Depth" << V("10-bit");
        QTest::newRow("resolution") << s.copyWith([](auto& x) {
            x.width = 1920;
            x.height = 1080;
        }) << "Resolution" << V("1920x1080");
        // The flag has three states: false is a known answer and shows "No", while an unset flag
        // gives no row.
        QTest::newRow("interlaced known")
            << s.copyWith([](auto& x) { x.isInterlaced = false; }) << "Interlaced" << V("No");
        QTest::newRow("interlaced unknown: no row") << s << "Interlaced" << V();
        QTest::newRow("reference frames")
            << s.copyWith([](auto& x) { x.refFrames = 4; }) << "Reference Frames" << V("4");
    }
    void videoRows() {
        QFETCH(domain::MediaStream, stream);
        QFETCH(QString, label);
        QFETCH(std::optional<QString>, value);
        QCOMPARE(valueOf(stream_cards::videoRows(en(), stream), label), value);
    }

    void audioRows_data() {
        QTest::addColumn<qint64>("sampleRate");
        QTest::addColumn<QString>("expected");
        // The digits are grouped in threes by commas, so a million needs two of them. The qint64
        // casts matter because QFETCH requires the stored type to match the column's type exactly.
        QTest::newRow("48 kHz") << qint64(48000) << "48,000 Hz";
        QTest::newRow("44.1 kHz") << qint64(44100) << "44,100 Hz";
        QTest::newRow("8 kHz") << qint64(8000) << "8,000 Hz";
        QTest::newRow("a million") << qint64(1000000) << "1,000,000 Hz";
    }
    void audioRows() {
        QFETCH(qint64, sampleRate);
        QFETCH(QString, expected);
        domain::MediaStream s;
        s.codec = QStringLiteral("aac");
        s.sampleRate = sampleRate;
        QCOMPARE(valueOf(stream_cards::audioRows(en(), s), "Sample Rate"), expected);
    }

    // Without title or language an audio card starts with the codec; its
    // default and forced rows are always there.
    void anAudioCardWithoutTitleOrLanguage() {
        domain::MediaStream s;
        s.codec = QStringLiteral("ac3");
        s.channels = 6;
        const Rows rows = stream_cards::audioRows(en(), s);
        // The first row shows that absent title and language leave no blank rows ahead of the
        // codec, which is put in capitals here too.
        QCOMPARE(rows.first(), (stream_cards::Row{"Codec", "AC3"}));
        QCOMPARE(valueOf(rows, "Channels"), QString("6 ch"));
        QCOMPARE(valueOf(rows, "Default"), QString("No"));
        QCOMPARE(valueOf(rows, "Forced"), QString("No"));
    }

    void subtitleRows_data() {
        QTest::addColumn<domain::MediaStream>("stream");
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<QString>>("value");
        using V = std::optional<QString>;
        domain::MediaStream s;
        s.codec = QStringLiteral("srt");
        // The two flags differ when unset: hearing impaired reads "No", whereas the text-subtitle
        // row is left out.
        QTest::newRow("hearing impaired absent reads No") << s << "Hearing Impaired" << V("No");
        QTest::newRow("no text-subtitle row without the flag") << s << "Text Subtitle" << V();
        QTest::newRow("text-subtitle row with the flag")
            << s.copyWith([](auto& x) { x.isTextSubtitleStream = true; }) << "Text Subtitle"
            << V("Yes");
        // The part after the last separator is shown, here "a.srt" from a path that mixes both
        // kinds of slash.
        QTest::newRow("the file name of a path")
            << s.copyWith([](auto& x) { x.path = QStringLiteral("C:\\subs/a.srt"); }) << "File"
            << V("a.srt");
        // Nothing follows the last separator, so the file name would be empty; the whole path is
        // shown instead.
        QTest::newRow("a path ending in a separator shows whole")
            << s.copyWith([](auto& x) { x.path = QStringLiteral("/media/subs/"); }) << "File"
            << V("/media/subs/");
        QTest::newRow("the display title before the title") << s.copyWith([](auto& x) {
            x.title = QStringLiteral("t");
            x.displayTitle = QStringLiteral("Chinese (Default)");
        }) << "Title" << V("Chinese (Default)");
        QTest::newRow("the language when no display language")
            << s.copyWith([](auto& x) { x.language = QStringLiteral("chi"); }) << "Language"
            << V("chi");
    }
    void subtitleRows() {
        QFETCH(domain::MediaStream, stream);
        QFETCH(QString, label);
        QFETCH(std::optional<QString>, value);
        QCOMPARE(valueOf(stream_cards::subtitleRows(en(), stream), label), value);
    }

    // The first version's video card, then one per audio and subtitle stream.
    void theCardsOfTheFirstVersion() {
        domain::MediaSource first;
        first.videoStream = domain::MediaStream{};
        first.audioStreams = {domain::MediaStream{}, domain::MediaStream{}};
        first.subtitleStreams = {domain::MediaStream{}};
        domain::MediaSource second;
        second.audioStreams = {domain::MediaStream{}};
        domain::MediaItem item;
        item.mediaSources = QList<domain::MediaSource>{first, second};
        const QList<stream_cards::Card> cards = stream_cards::cardsOf(en(), item);
        // One video, two audio and one subtitle stream make 4 cards. The second version's audio
        // stream would make it 5 if versions were not limited to the first.
        QCOMPARE(cards.size(), 4);
        QCOMPARE(cards.at(0).title, QString("Video"));
        QCOMPARE(cards.at(1).title, QString("Audio"));
        QCOMPARE(cards.at(3).title, QString("Subtitle"));
        // An item without any media sources gives an empty list, not a card with no rows.
        item.mediaSources.reset();
        QVERIFY(stream_cards::cardsOf(en(), item).isEmpty());
    }

    void headerCollapse_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("expected");
        // On a phone the extent needed depends on the current state: 300 is too little to collapse
        // an expanded header, yet 140 is enough to keep a collapsed one collapsed. Without that
        // difference, a header whose collapse shortens the scroll extent could flip back and
        // forth.
        QTest::newRow("phone, 300 and 30: stays expanded")
            << true << false << 300.0 << 30.0 << false;
        QTest::newRow("phone, 400 and 30: collapses") << true << false << 400.0 << 30.0 << true;
        QTest::newRow("phone, collapsed, 140 and 30: stays")
            << true << true << 140.0 << 30.0 << true;
        // The offset limit is exclusive: 24 leaves the header expanded although the extent of 400
        // would allow a collapse.
        QTest::newRow("phone, an offset of 24: not collapsed")
            << true << false << 400.0 << 24.0 << false;
        // The desktop limit is lower than the phone's for an expanded header, and exclusive too:
        // 300 collapses, exactly 280 does not.
        QTest::newRow("desktop, 300 and 30: collapses") << false << false << 300.0 << 30.0 << true;
        QTest::newRow("desktop, 280: not above 280") << false << false << 280.0 << 30.0 << false;
    }
    void headerCollapse() {
        QFETCH(bool, mobile);
        QFETCH(bool, collapsed);
        QFETCH(double, maxExtent);
        QFETCH(double, offset);
        QFETCH(bool, expected);
        QCOMPARE(season_rules::headerCollapsed(mobile, collapsed, maxExtent, offset), expected);
    }

    void episodesOfSeason_data() {
        QTest::addColumn<qint64>("season");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // An empty query filters nothing, so only the season number decides.
        QTest::newRow("the season's episodes") << qint64(1) << "" << QStringList{"a", "b", "c"};
        QTest::newRow("another season") << qint64(2) << "" << QStringList{"d"};
        // Only "b" has index 2 within season 1. Episode "d" belongs to season 2, but the query is
        // matched against the episode's index and not its season.
        QTest::newRow("by number") << qint64(1) << "2" << QStringList{"b"};
        QTest::newRow("by name, ignoring case") << qint64(1) << "EPISODE C" << QStringList{"c"};
        QTest::newRow("by overview") << qint64(1) << "storm" << QStringList{"a"};
        QTest::newRow("nothing matches") << qint64(1) << "zzz" << QStringList{};
    }
    void episodesOfSeason() {
        QFETCH(qint64, season);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QList<domain::Episode> all{episode("a", 1, 1), episode("b", 1, 2), episode("c", 1, 3),
                                   episode("d", 2, 1)};
        // Only "a" gets an overview, and its capital S shows that the overview search ignores case
        // as the name search does.
        all[0].overview = QStringLiteral("A Storm comes");
        QStringList ids;
        for (const domain::Episode& e : season_rules::episodesOfSeason(all, season, query))
            ids << e.id;
        QCOMPARE(ids, expected);
    }

    void scrollTarget() {
        QList<domain::Episode> row{episode("a", 1, 1), episode("b", 1, 2), episode("c", 1, 3)};
        row[0].played = true;
        row[1].isFavorite = true;  // user data, not played, after a played one
        // Without a query or current episode the target is position 1, the unplayed episode after
        // the played one. Being a favourite gives "b" user data without making it count as played.
        QCOMPARE(season_rules::scrollTarget(row, QString(), QString()), std::optional<int>(1));
        // A search text switches the target off, as positions in a filtered row no longer stand
        // for the season's.
        QCOMPARE(season_rules::scrollTarget(row, QStringLiteral("x"), QString()), std::nullopt);
        QCOMPARE(season_rules::scrollTarget(row, QString(), QStringLiteral("c")),
                 std::optional<int>(2));
        // A current episode that is not in the row gives no target; it does not fall back to the
        // likely episode.
        QCOMPARE(season_rules::scrollTarget(row, QString(), QStringLiteral("z")), std::nullopt);
    }

    void initialSeason() {
        domain::Season s1;
        s1.indexNumber = 1;
        domain::Season s2;
        s2.indexNumber = 2;
        // The result is a position in the list, not a season number: season 2 is at index 1. An
        // unknown or absent number gives none, which leaves the choice of a default to the caller.
        QCOMPARE(season_rules::initialSeasonIndex({s1, s2}, 2), std::optional<int>(1));
        QCOMPARE(season_rules::initialSeasonIndex({s1, s2}, 5), std::nullopt);
        QCOMPARE(season_rules::initialSeasonIndex({s1, s2}, std::nullopt), std::nullopt);
    }

    // Against the fake server: the season to open on is chosen once, the
    // chosen season's episodes are listed and the search text filters them;
    // the row starts at the episode in progress.
    void theSeasonsSectionsData() {
        HomeRowsFixture world;
        fake_detail::installSeries(world.server);
        SeasonEpisodes data(&world.scope(), nullptr);
        data.setInitialSeasonNumber(2);
        data.setSeriesId(fake_detail::kSeries);
        // The seasons arrive through the event loop, so the selected index is read only after the
        // names are there; the episodes are then waited for separately.
        QTRY_COMPARE(data.seasonNames(), (QStringList{"Season 1", "Season 2"}));
        QCOMPARE(data.selectedIndex(), 1);
        QTRY_COMPARE(data.episodeCount(), 3);
        QCOMPARE(data.scrollTarget(), 1);  // S2E2, at 25 %
        data.setQuery(QStringLiteral("3"));
        // The search leaves one of three episodes. seasonHasEpisodes stays true because it looks
        // at the season before filtering, which keeps "no match" apart from "no episodes".
        QCOMPARE(data.episodeCount(), 1);
        QVERIFY(data.seasonHasEpisodes());
        // -1 is how the section reports that there is no target, where season_rules returns an
        // empty optional.
        QCOMPARE(data.scrollTarget(), -1);
        data.setQuery(QString());
        data.setSelectedIndex(0);
        // Compared without waiting: the other season's episodes are already loaded, so changing
        // season needs no further reply.
        QCOMPARE(data.episodeCount(), 3);
        data.setSelectedIndex(7);  // outside the list: nothing
        QCOMPARE(data.episodeCount(), 0);
        QVERIFY(!data.seasonHasEpisodes());
    }

    void seasonMenu_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<int>("changes");
        // "images" leads to the dialog "imageEdit" and "metadata" to "edit". The answer has three
        // states: true is a save, false a close without saving and an empty optional a dismissal;
        // only true counts as a change.
        QTest::newRow("images saved") << "images"
                                      << "imageEdit" << std::optional<bool>(true) << 1;
        QTest::newRow("metadata saved") << "metadata"
                                        << "edit" << std::optional<bool>(true) << 1;
        QTest::newRow("closed without saving") << "metadata"
                                               << "edit" << std::optional<bool>(false) << 0;
        QTest::newRow("dismissed") << "images"
                                   << "imageEdit" << std::optional<bool>() << 0;
    }
    // The dialog opens for the season (its id, name and the type "Season");
    // only a save calls the change action, once.
    void seasonMenu() {
        QFETCH(QString, row);
        QFETCH(QString, dialog);
        QFETCH(std::optional<bool>, answer);
        QFETCH(int, changes);
        auto dialogs = std::make_shared<ScriptedMetadataDialogs>();
        // The answer has to be scripted before the menu is activated, since activating it opens
        // the dialog.
        dialogs->script(dialog, answer);
        SeasonMenuModel menu(
            [dialogs] {
                // The menu gets its services from this function. The lambda holds its own shared
                // pointer to the same dialogs object the test reads afterwards, so the recorded
                // calls are visible here.
                ItemActionServices s;
                s.dialogs = dialogs;
                return s;
            },
            nullptr);
        menu.setSeasonId(QStringLiteral("season-1"));
        menu.setSeasonName(QStringLiteral("Season 1"));
        int changed = 0;
        menu.setChangedCallback([&changed] { ++changed; });
        menu.activate(row);
        QTRY_COMPARE(dialogs->calls().size(), 1);
        // The call may be recorded before its answer has been handled. Running the pending events
        // lets the change callback fire, or shows that it stays silent in the cases expecting 0.
        QCoreApplication::processEvents();
        const ScriptedMetadataDialogs::Call call = dialogs->calls().first();
        QCOMPARE(call.dialog, dialog);
        QCOMPARE(call.itemId, QString("season-1"));
        QCOMPARE(call.name, QString("Season 1"));
        QCOMPARE(call.type, QString("Season"));
        QCOMPARE(changed, changes);
    }
};

ZIRV_TEST_MAIN(TestStreamCards)
#include "tst_stream_cards.moc"
