/*
 * Checks how a card's facts are turned into the layers it draws, the lines under its picture and
 * the picture's size. QTest runs each test slot once for every row that the slot's `_data` partner
 * adds; a test without a partner runs once. Most tests fill a CardFacts by hand and pass it
 * straight to layersOf, so they see the rules for the fields alone. Where a preset matters,
 * withPreset goes first and its result is handed to layersOf. No state is shared between tests,
 * since each one builds its own facts.
 */
#include <QTest>
#include <cmath>

#include "shared/widgets/media_card_rules.h"
#include "support/test_main.h"

using media_card::CardFacts;
using media_card::CardType;
using media_card::Preset;

// Lets a test column hold a whole CardFacts and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(media_card::CardFacts)

namespace {

// Sets only the preset, the width and the progress. showProgress is left alone, so the line
// expected in the poster rows has to come from the preset.
CardFacts poster(std::optional<double> progress) {
    CardFacts f;
    f.preset = Preset::poster;
    f.width = 150;
    f.progress = progress;
    return f;
}

}  // namespace

// Which layers a media card draws, and its picture's size.
class TestMediaCardRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Progress is a percentage and the fraction is its hundredth, held between 0 and 1: 50 gives
    // 0.5, 120 gives 1.0. At 0 the two kinds of card differ: a poster draws no line, while a card
    // that sets showProgress itself draws an empty track.
    void progressLine_data() {
        QTest::addColumn<CardFacts>("facts");
        QTest::addColumn<bool>("line");
        QTest::addColumn<double>("fraction");
        QTest::newRow("poster at 0: no line") << poster(0.0) << false << 0.0;
        QTest::newRow("poster at 120: full") << poster(120.0) << true << 1.0;
        QTest::newRow("poster at 50") << poster(50.0) << true << 0.5;
        QTest::newRow("poster without progress") << poster(std::nullopt) << false << 0.0;
        CardFacts plain;
        plain.width = 235;
        plain.type = CardType::backdrop;
        plain.showProgress = true;
        plain.progress = 0.0;
        QTest::newRow("plain card asking for it at 0: an empty track") << plain << true << 0.0;
        // The row above already holds its own copy of the facts, so changing `plain` here affects
        // only the next row. Unheld, -5 would give -0.05.
        plain.progress = -5.0;
        QTest::newRow("below 0: held at 0") << plain << true << 0.0;
    }
    void progressLine() {
        QFETCH(CardFacts, facts);
        QFETCH(bool, line);
        QFETCH(double, fraction);
        // The preset must be applied before the layers are worked out, as the poster rows rely on
        // what it fills in.
        const media_card::CardLayers l = media_card::layersOf(media_card::withPreset(facts));
        QCOMPARE(l.progressLine, line);
        // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at 0, so
        // the rows expecting 0.0 demand exactly 0. The fraction is checked even where no line is
        // drawn.
        QCOMPARE(l.progressFraction, fraction);
    }

    // The line needs the indicator on, a played state that is known and true, and no progress;
    // each later row breaks one of these. The values are spelled out as std::optional because a
    // row's value must have exactly its column's type.
    void playedLine_data() {
        QTest::addColumn<bool>("indicator");
        QTest::addColumn<std::optional<bool>>("played");
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<bool>("line");
        QTest::newRow("played, indicator on")
            << true << std::optional<bool>(true) << std::optional<double>() << true;
        QTest::newRow("played with a progress: none")
            << true << std::optional<bool>(true) << std::optional<double>(30) << false;
        QTest::newRow("indicator off")
            << false << std::optional<bool>(true) << std::optional<double>() << false;
        QTest::newRow("not played")
            << true << std::optional<bool>(false) << std::optional<double>() << false;
        QTest::newRow("unknown") << true << std::optional<bool>() << std::optional<double>()
                                 << false;
    }
    void playedLine() {
        QFETCH(bool, indicator);
        QFETCH(std::optional<bool>, played);
        QFETCH(std::optional<double>, progress);
        QFETCH(bool, line);
        CardFacts f;
        f.width = 150;
        f.showPlayedIndicator = indicator;
        f.isPlayed = played;
        f.progress = progress;
        QCOMPARE(media_card::layersOf(f).playedLine, line);
    }

    // An unplayed count of 0 counts as nothing to show, just like a missing one. The rating text
    // has one decimal, so 7.26 becomes 7.3 and 8 becomes 8.0.
    void badges_data() {
        QTest::addColumn<std::optional<qint64>>("unplayed");
        QTest::addColumn<bool>("showRating");
        QTest::addColumn<std::optional<double>>("rating");
        QTest::addColumn<bool>("unplayedBadge");
        QTest::addColumn<bool>("ratingBadge");
        QTest::addColumn<QString>("ratingText");
        QTest::newRow("0 unplayed: no badge")
            << std::optional<qint64>(0) << false << std::optional<double>() << false << false << "";
        QTest::newRow("3 unplayed")
            << std::optional<qint64>(3) << false << std::optional<double>() << true << false << "";
        QTest::newRow("rating 8 shows 8.0") << std::optional<qint64>() << true
                                            << std::optional<double>(8) << false << true << "8.0";
        QTest::newRow("rating 7.26 shows 7.3")
            << std::optional<qint64>() << true << std::optional<double>(7.26) << false << true
            << "7.3";
        // The text is filled in although the badge is off, so ratingBadge, not an empty text,
        // tells whether to draw it.
        QTest::newRow("rating not asked for")
            << std::optional<qint64>() << false << std::optional<double>(8) << false << false
            << "8.0";
    }
    void badges() {
        QFETCH(std::optional<qint64>, unplayed);
        QFETCH(bool, showRating);
        QFETCH(std::optional<double>, rating);
        QFETCH(bool, unplayedBadge);
        QFETCH(bool, ratingBadge);
        QFETCH(QString, ratingText);
        CardFacts f;
        f.width = 150;
        f.unplayedCount = unplayed;
        f.showRating = showRating;
        f.communityRating = rating;
        const media_card::CardLayers l = media_card::layersOf(f);
        QCOMPARE(l.unplayedBadge, unplayedBadge);
        QCOMPARE(l.ratingBadge, ratingBadge);
        QCOMPARE(l.ratingText, ratingText);
    }

    // Both the item layer and the library layer need an item id. The resume circle gives way once
    // hover actions are on, so a resume card has either the item layer or the circle in these
    // rows, not both.
    void layers_data() {
        QTest::addColumn<CardType>("type");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<bool>("library");
        QTest::addColumn<bool>("itemLayer");
        QTest::addColumn<bool>("libraryLayer");
        QTest::addColumn<bool>("resumeCircle");
        QTest::newRow("hover without an item id: no layer")
            << CardType::poster << true << "" << false << false << false << false;
        QTest::newRow("hover with an id")
            << CardType::poster << true << "i" << false << true << false << false;
        QTest::newRow("resume with hover: no centred circle")
            << CardType::resume << true << "i" << false << true << false << false;
        QTest::newRow("resume without hover: the circle")
            << CardType::resume << false << "i" << false << false << false << true;
        QTest::newRow("library card")
            << CardType::backdrop << false << "lib" << true << false << true << false;
        QTest::newRow("library card without an id")
            << CardType::backdrop << false << "" << true << false << false << false;
    }
    void layers() {
        QFETCH(CardType, type);
        QFETCH(bool, hover);
        QFETCH(QString, itemId);
        QFETCH(bool, library);
        QFETCH(bool, itemLayer);
        QFETCH(bool, libraryLayer);
        QFETCH(bool, resumeCircle);
        CardFacts f;
        f.width = 200;
        f.type = type;
        f.enableHoverActions = hover;
        f.itemId = itemId;
        f.isLibraryCard = library;
        const media_card::CardLayers l = media_card::layersOf(f);
        QCOMPARE(l.itemLayer, itemLayer);
        QCOMPARE(l.libraryLayer, libraryLayer);
        QCOMPARE(l.resumeCircle, resumeCircle);
    }

    // The backdrop preset is a library card whatever the caller set.
    void backdropPresetIsALibraryCard() {
        // Hover, progress and rating are all asked for here, and isLibraryCard is not set, so the
        // outcome can come only from withPreset overriding the fields. The item type is left empty
        // too, yet the layer must name a folder rather than fall back to "Unknown".
        CardFacts f;
        f.preset = Preset::backdrop;
        f.width = 235;
        f.itemId = QStringLiteral("lib");
        f.enableHoverActions = true;
        f.progress = 50;
        f.showProgress = true;
        f.showRating = true;
        f.communityRating = 7;
        const media_card::CardLayers l = media_card::layersOf(media_card::withPreset(f));
        QVERIFY(l.libraryLayer);
        QVERIFY(!l.itemLayer);
        QVERIFY(!l.progressLine);
        QVERIFY(!l.ratingBadge);
        QCOMPARE(l.layerItemType, QStringLiteral("CollectionFolder"));
    }

    // The title line needs both a title and showTitle. The subtitle line depends on the subtitle
    // alone, so hiding or lacking a title does not take it away.
    void lines_data() {
        QTest::addColumn<bool>("title");
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<bool>("showTitle");
        QTest::addColumn<bool>("titleLine");
        QTest::addColumn<bool>("subtitleLine");
        QTest::newRow("both") << true << true << true << true << true;
        QTest::newRow("no title: the subtitle follows the picture")
            << false << true << true << false << true;
        QTest::newRow("title hidden") << true << true << false << false << true;
        QTest::newRow("none") << false << false << true << false << false;
    }
    void lines() {
        QFETCH(bool, title);
        QFETCH(bool, subtitle);
        QFETCH(bool, showTitle);
        QFETCH(bool, titleLine);
        QFETCH(bool, subtitleLine);
        CardFacts f;
        f.width = 150;
        f.hasTitle = title;
        f.hasSubtitle = subtitle;
        f.showTitle = showTitle;
        const media_card::CardLayers l = media_card::layersOf(f);
        QCOMPARE(l.titleLine, titleLine);
        QCOMPARE(l.subtitleLine, subtitleLine);
    }

    // The height is the width divided by the type's aspect, and the decode width is the width
    // times the pixel ratio, rounded up. For the backdrop, 305.5 × 9 / 16 = 171.84375 and 305.5 ×
    // 1.25 = 381.875, which gives 382.
    void picture_data() {
        QTest::addColumn<CardType>("type");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("decode");
        QTest::newRow("banner at 370: 68.45 high")
            << CardType::banner << 370.0 << 1.0 << 68.45 << 370;
        QTest::newRow("poster 150 at 1.5") << CardType::poster << 150.0 << 1.5 << 225.0 << 225;
        QTest::newRow("backdrop 235 × 1.3 at 1.25: ceil")
            << CardType::backdrop << 305.5 << 1.25 << 171.84375 << 382;
        QTest::newRow("resume 160") << CardType::resume << 160.0 << 2.0 << 100.0 << 320;
        QTest::newRow("square 100") << CardType::square << 100.0 << 1.0 << 100.0 << 100;
    }
    void picture() {
        QFETCH(CardType, type);
        QFETCH(double, width);
        QFETCH(double, dpr);
        QFETCH(double, height);
        QFETCH(int, decode);
        CardFacts f;
        f.type = type;
        f.width = width;
        f.devicePixelRatio = dpr;
        const media_card::CardLayers l = media_card::layersOf(f);
        // QVERIFY2 prints the height that came out, which a bare QVERIFY would not show.
        QVERIFY2(qAbs(l.pictureHeight - height) < 1e-9,
                 qPrintable(QString::number(l.pictureHeight)));
        QCOMPARE(l.decodeWidth, decode);
    }

    // A card in a row too low for its picture and its lines narrows until
    // both fit; in any other row, or in none, it keeps the width asked for.
    void aCardNarrowsToFitItsRow_data() {
        // The picture may take the row's height less the lines' height, and the card's width
        // follows from that by its aspect. A row height of 0 means no row, so nothing narrows. At
        // 170 the picture has 147 and needs about 132, so 235 stays.
        QTest::addColumn<CardType>("type");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<double>("linesHeight");
        QTest::addColumn<double>("shown");
        QTest::newRow("no row") << CardType::backdrop << 235.0 << 0.0 << 23.0 << 235.0;
        QTest::newRow("the tiles' row holds it")
            << CardType::backdrop << 235.0 << 170.0 << 23.0 << 235.0;
        // The limit is inclusive: 160 wide is 90 high, and 90 + 23 fills the 113 exactly.
        QTest::newRow("exactly as high") << CardType::backdrop << 160.0 << 113.0 << 23.0 << 160.0;
        // 100 - 23 leaves 77, so the width drops from 235 to 77 × 16 / 9, about 136.9.
        QTest::newRow("the buttons' row: 77 high a picture")
            << CardType::backdrop << 235.0 << 100.0 << 23.0 << 77.0 * 16 / 9;
        QTest::newRow("a poster in a low row")
            << CardType::poster << 150.0 << 200.0 << 40.0 << 160.0 * 2 / 3;
        // 20 - 23 is negative, and the width stops at 0 instead of following it below.
        QTest::newRow("a row lower than the lines")
            << CardType::backdrop << 235.0 << 20.0 << 23.0 << 0.0;
    }
    void aCardNarrowsToFitItsRow() {
        QFETCH(CardType, type);
        QFETCH(double, width);
        QFETCH(double, rowHeight);
        QFETCH(double, linesHeight);
        QFETCH(double, shown);
        CardFacts f;
        f.type = type;
        f.width = width;
        f.rowHeight = rowHeight;
        f.linesHeight = linesHeight;
        f.devicePixelRatio = 2;
        const media_card::CardLayers l = media_card::layersOf(f);
        QVERIFY2(qAbs(l.width - shown) < 1e-9, qPrintable(QString::number(l.width)));
        QVERIFY(qAbs(l.pictureHeight - shown / media_card::aspectOf(type)) < 1e-9);
        // The decode width must follow the narrowed width, not the one asked for: 136.9 at ratio 2
        // gives 274, not 470. This check has no tolerance, so a width a hair above 160 would
        // already round up to 321 and fail.
        QCOMPARE(l.decodeWidth, int(std::ceil(shown * 2)));
        // Without a row there is no height to keep to. A card narrowed to 0 is let through because
        // its lines alone are higher than the row.
        if (rowHeight > 0)
            QVERIFY(l.pictureHeight + linesHeight <= rowHeight + 1e-9 || shown == 0);
    }

    // The item layer names the card's type, else "Unknown" in the card's locale.
    void layerItemType() {
        CardFacts f;
        f.width = 100;
        f.itemType = QStringLiteral("Episode");
        QCOMPARE(media_card::layersOf(f).layerItemType, QStringLiteral("Episode"));
        // The same facts are changed step by step, so the type must be emptied before the locale
        // is set: the last check then sees the fallback word in that locale.
        f.itemType.clear();
        QCOMPARE(media_card::layersOf(f).layerItemType, QStringLiteral("Unknown"));
        f.localeName = QStringLiteral("zh");
        QCOMPARE(media_card::layersOf(f).layerItemType, QStringLiteral("未知"));
    }

    // The size grows with the width between two limits. 52.5 is 0.35 of 150; at that share 40
    // would give 14 and 400 would give 140, and the rows expect 24 and 72 instead.
    void placeholderIcon_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("size");
        QTest::newRow("narrow: 24") << 40.0 << 24.0;
        QTest::newRow("150: 52.5") << 150.0 << 52.5;
        QTest::newRow("wide: 72") << 400.0 << 72.0;
    }
    void placeholderIcon() {
        QFETCH(double, width);
        QFETCH(double, size);
        QCOMPARE(media_card::placeholderIconSize(width), size);
    }
};

// The .moc include below has to stay after the class: Q_OBJECT is used in a .cpp here, so the
// meta-object code through which QTest finds the slots is compiled as part of this same source.
ZIRV_TEST_MAIN(TestMediaCardRules)
#include "tst_media_card_rules.moc"
