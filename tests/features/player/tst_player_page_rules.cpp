/*
 * Runs table-driven checks on the player page's choice functions, mostly in pairs of slots. Qt
 * Test calls a slot ending in _data first to fill a table, then runs the slot of the same name
 * once for each row, where QFETCH reads the columns by name. Expected results are mostly plain
 * strings, so enum results are turned into names before they are compared. The backdrop, logo and
 * subtitle checks first build a media item or a subtitle configuration and pass that on, while the
 * last few slots check fixed values without a table. No state is shared between slots.
 */
#include <QTest>

#include "features/player/page/player_page_rules.h"
#include "features/player/subtitle/subtitle_renderer.h"
#include "features/player/widgets/player_control_rules.h"
#include "support/test_main.h"

using namespace player_page_rules;

// Registers the enum as a metatype, since addColumn and QFETCH carry each cell through Qt's type
// system. The same goes for the display mode below.
Q_DECLARE_METATYPE(PlayerErrorType)
Q_DECLARE_METATYPE(domain::PlayerDisplayMode)

// The player page's choices: which layer shows, how the picture fits, what
// the error overlay offers, the centre button's size, the episode label and
// the subtitle line's text style.
class TestPlayerPageRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Cells must be streamed in column order and with the exact column type, because Qt Test
    // checks the type of each value as the row is built. A bare string literal is stored as a
    // QString, which is why the expected names use QString columns.
    void layer_data() {
        QTest::addColumn<bool>("remoteOnly");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<bool>("initialized");
        QTest::addColumn<bool>("itemKnown");
        QTest::addColumn<QString>("layer");
        // All four flags are true here, so the row proves that remote-only outranks both an error
        // and a ready player.
        QTest::newRow("remote only wins") << true << true << true << true << "remoteOnly";
        // The player is initialised and the item known, yet the error still wins. Testing for the
        // player before the error would break this row.
        QTest::newRow("an error") << false << true << true << true << "error";
        QTest::newRow("initialised, known item") << false << false << true << true << "player";
        // Being initialised is not enough: without a known item the page keeps showing the loading
        // layer. The next row is the reverse case, with a known item and a player that is not
        // initialised yet.
        QTest::newRow("initialised, item unknown") << false << false << true << false << "loading";
        QTest::newRow("opening") << false << false << false << true << "loading";
    }
    void layer() {
        QFETCH(bool, remoteOnly);
        QFETCH(bool, hasError);
        QFETCH(bool, initialized);
        QFETCH(bool, itemKnown);
        QFETCH(QString, layer);
        QCOMPARE(layerName(chooseLayer(remoteOnly, hasError, initialized, itemKnown)), layer);
    }

    void fit_data() {
        QTest::addColumn<domain::PlayerDisplayMode>("mode");
        QTest::addColumn<QString>("fit");
        QTest::newRow("auto") << domain::PlayerDisplayMode::auto_ << "contain";
        QTest::newRow("16:9") << domain::PlayerDisplayMode::wide16x9 << "contain";
        QTest::newRow("4:3") << domain::PlayerDisplayMode::classic4x3 << "contain";
        QTest::newRow("original") << domain::PlayerDisplayMode::original << "contain";
        // Mode names and fit names cross over here: the mode called fill crops to "cover", while
        // the fit called "fill" belongs to stretch. The other four modes, including both fixed
        // ratios, expect "contain".
        QTest::newRow("fill") << domain::PlayerDisplayMode::fill << "cover";
        QTest::newRow("stretch") << domain::PlayerDisplayMode::stretch << "fill";
    }
    void fit() {
        QFETCH(domain::PlayerDisplayMode, mode);
        QFETCH(QString, fit);
        QCOMPARE(fitName(fitFor(mode)), fit);
    }

    void errorOverlay_data() {
        QTest::addColumn<PlayerErrorType>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("retry");
        QTest::newRow("network") << PlayerErrorType::network << "wifiOff"
                                 << "playerNetworkError" << true;
        QTest::newRow("source") << PlayerErrorType::source << "movie"
                                << "playerSourceError" << true;
        QTest::newRow("unknown") << PlayerErrorType::unknown << "errorOutline"
                                 << "playerLoadingFailed" << false;
        // An overlay look is defined even when there is no error; it equals the unknown one,
        // without a retry button. Only the network and source rows offer a retry.
        QTest::newRow("none") << PlayerErrorType::none << "errorOutline"
                              << "playerLoadingFailed" << false;
    }
    void errorOverlay() {
        QFETCH(PlayerErrorType, type);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(bool, retry);
        const ErrorOverlayLook look = errorOverlayLook(type);
        QCOMPARE(look.icon, icon);
        // The title is compared as a key, not as display text, so changing the wording of a
        // translation does not affect this check.
        QCOMPARE(look.titleKey, title);
        QCOMPARE(look.showsRetry, retry);
    }

    void centerPlayButton_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("icon");
        // 72 is 18% of the 400 width. At that share a width of 300 would give 54, which is raised
        // to 64, and 800 would give 144, which is lowered to 96. In every row the icon is 0.6 of
        // the diameter, as in 72 * 0.6 = 43.2.
        QTest::newRow("mobile 400") << true << false << 400.0 << 72.0 << 43.2;
        QTest::newRow("mobile 300: at least 64") << true << false << 300.0 << 64.0 << 38.4;
        QTest::newRow("mobile 800: at most 96") << true << false << 800.0 << 96.0 << 57.6;
        // The desktop and TV rows each pin one size at one width, and neither is 18% of that
        // width: 1280 would give 230.4, but 80 is expected.
        QTest::newRow("desktop") << false << false << 1280.0 << 80.0 << 48.0;
        QTest::newRow("tv") << false << true << 1920.0 << 96.0 << 57.6;
    }
    void centerPlayButton() {
        QFETCH(bool, mobile);
        QFETCH(bool, tv);
        QFETCH(double, width);
        QFETCH(double, diameter);
        QFETCH(double, icon);
        const double made = centerPlayButtonDiameter(mobile, tv, width);
        // QCOMPARE compares doubles with a small relative tolerance, so a product such as 72 * 0.6
        // may differ from 43.2 in its last bits and still pass.
        QCOMPARE(made, diameter);
        // The icon size is worked out from the diameter just returned, not from the table. A wrong
        // diameter ends the slot at the check above, so a failure here points at the icon rule
        // alone.
        QCOMPARE(centerPlayIconSize(made), icon);
    }

    void episode_data() {
        QTest::addColumn<std::optional<qint64>>("season");
        QTest::addColumn<std::optional<qint64>>("episode");
        QTest::addColumn<QString>("label");
        QTest::newRow("S1:E3") << std::optional<qint64>(1) << std::optional<qint64>(3) << "S1:E3";
        // Zero is a real number here, not a missing one: season 0 and episode 0 still give a
        // label. A truth test on the value instead of on the optional would break this row.
        QTest::newRow("S0:E0") << std::optional<qint64>(0) << std::optional<qint64>(0) << "S0:E0";
        QTest::newRow("no padding")
            << std::optional<qint64>(12) << std::optional<qint64>(104) << "S12:E104";
        QTest::newRow("a movie") << std::optional<qint64>() << std::optional<qint64>() << "";
        // An episode number alone gives no label; the result is an empty string, not a partial
        // "E3".
        QTest::newRow("no season") << std::optional<qint64>() << std::optional<qint64>(3) << "";
    }
    void episode() {
        QFETCH(std::optional<qint64>, season);
        QFETCH(std::optional<qint64>, episode);
        QFETCH(QString, label);
        QCOMPARE(episodeLabel(season, episode), label);
    }

    void localFileTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("a path") << "/home/a/Videos/fixture-clip.mkv"
                                << "fixture-clip";
        // Only the text after the last dot goes, so the dots inside the name and the "1080p" part
        // survive.
        QTest::newRow("only the last extension") << "/v/The.Show.S01E02.1080p.mkv"
                                                 << "The.Show.S01E02.1080p";
        // Backslashes have to count as separators whatever platform the test runs on, and the
        // upper-case extension is removed like any other.
        QTest::newRow("a Windows path") << "C:\\Videos\\Some Clip.TS"
                                        << "Some Clip";
        QTest::newRow("no folder") << "clip.mp4"
                                   << "clip";
        // The dot in the folder name must not be taken for the start of an extension, so the
        // folder has to be cut off before the last dot is looked for.
        QTest::newRow("no extension") << "/v/dir.d/file"
                                      << "file";
        // A leading dot does not start an extension; cutting there would leave an empty title.
        QTest::newRow("a dot file stays whole") << "/v/.hidden"
                                                << ".hidden";
        // The trailing slash is ignored before the last segment is taken, otherwise the name would
        // come out empty.
        QTest::newRow("a trailing slash") << "/v/a.webm/"
                                          << "a";
    }
    void localFileTitle() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        // The namespace has to be spelled out because the slot has the same name as the function:
        // inside the class, the bare name finds the slot.
        QCOMPARE(player_page_rules::localFileTitle(path), title);
    }

    void skipLength_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("back");
        QTest::newRow("numbers") << "15" << 15 << 15;
        QTest::newRow("not a number") << "x" << 30 << 10;
        QTest::newRow("empty") << "" << 30 << 10;
    }
    void skipLength() {
        QFETCH(QString, setting);
        QFETCH(int, forward);
        QFETCH(int, back);
        // The second argument is the fallback, used when the setting is not a number. Calling with
        // 30 and then 10 shows that "15" overrides both, while "x" and an empty string give back
        // whichever fallback was passed.
        QCOMPARE(skipSeconds(setting, 30), forward);
        QCOMPARE(skipSeconds(setting, 10), back);
    }

    void backdropImage_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("ownTag");
        QTest::addColumn<QString>("seriesTag");
        QTest::addColumn<QString>("seriesId");
        QTest::addColumn<QString>("imageItem");
        QTest::addColumn<QString>("imageTag");
        QTest::newRow("its own backdrop") << true << "own"
                                          << "series"
                                          << "s1"
                                          << "e1"
                                          << "own";
        QTest::newRow("the series' backdrop") << true << ""
                                              << "series"
                                              << "s1"
                                              << "s1"
                                              << "series";
        // A series tag is of no use without the id of the item that holds the picture, so no image
        // is expected. The next row is the opposite half, a series id without a tag.
        QTest::newRow("a series tag without series id") << true << ""
                                                        << "series"
                                                        << ""
                                                        << ""
                                                        << "";
        QTest::newRow("no backdrop") << true << ""
                                     << ""
                                     << "s1"
                                     << ""
                                     << "";
        QTest::newRow("backdrops off") << false << "own"
                                       << "series"
                                       << "s1"
                                       << ""
                                       << "";
    }
    void backdropImage() {
        QFETCH(bool, enabled);
        QFETCH(QString, ownTag);
        QFETCH(QString, seriesTag);
        QFETCH(QString, seriesId);
        QFETCH(QString, imageItem);
        QFETCH(QString, imageTag);
        // Table cells are plain strings, so an empty cell stands for a missing value and becomes
        // an empty optional rather than an optional holding "".
        auto given = [](const QString& text) {
            return text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
        };
        // Designated initialisers must follow the order in which the members are declared, so a
        // new field has to be inserted at its place and not simply appended.
        const domain::MediaItem item{.id = QStringLiteral("e1"),
                                     .backdropImageTag = given(ownTag),
                                     .seriesId = given(seriesId),
                                     .seriesBackdropImageTag = given(seriesTag)};
        const std::optional<BackdropImage> image = player_page_rules::backdropImage(enabled, item);
        // An empty expected item id means that no image is expected. This check comes first
        // because QCOMPARE leaves the slot on failure, so the block below is skipped only when
        // absence was the right answer.
        QCOMPARE(image.has_value(), !imageItem.isEmpty());
        if (image) {
            QCOMPARE(image->itemId, imageItem);
            QCOMPARE(image->tag, imageTag);
        }
        // Without an item there is no backdrop, whether backdrops are on or off; this runs again
        // for each row.
        QVERIFY(!player_page_rules::backdropImage(enabled, std::nullopt));
    }

    // The title item carries what the top bar's logo is chosen from: the
    // item's own logo kinds first, else the parent's logo under its item.
    void theTitleItemChoosesTheLogo_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("parentTag");
        QTest::addColumn<QString>("parentId");
        QTest::addColumn<QString>("logoItem");
        QTest::addColumn<QString>("logoTag");
        QTest::newRow("its own logo") << "l"
                                      << "ll"
                                      << "p"
                                      << "s1"
                                      << "e1"
                                      << "l";
        // The item's light logo is taken before the parent's, even though the parent's tag and id
        // are both present.
        QTest::newRow("its light logo") << ""
                                        << "ll"
                                        << "p"
                                        << "s1"
                                        << "e1"
                                        << "ll";
        QTest::newRow("the parent's logo") << ""
                                           << ""
                                           << "p"
                                           << "s1"
                                           << "s1"
                                           << "p";
        // The parent's tag alone does not name a picture, so both the item id and the tag are
        // expected to be empty.
        QTest::newRow("a parent tag without its item") << ""
                                                       << ""
                                                       << "p"
                                                       << ""
                                                       << ""
                                                       << "";
        QTest::newRow("no logo") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void theTitleItemChoosesTheLogo() {
        QFETCH(QString, logo);
        QFETCH(QString, light);
        QFETCH(QString, parentTag);
        QFETCH(QString, parentId);
        QFETCH(QString, logoItem);
        QFETCH(QString, logoTag);
        auto given = [](const QString& text) {
            return text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
        };
        const domain::MediaItem item{.id = QStringLiteral("e1"),
                                     .name = QStringLiteral("Pilot"),
                                     .seriesName = QStringLiteral("Show"),
                                     .logoImageTag = given(logo),
                                     .logoLightImageTag = given(light),
                                     .parentLogoImageTag = given(parentTag),
                                     .parentLogoItemId = given(parentId)};
        // The map links two functions: titleItem writes its keys and logoChoiceOf reads them.
        // Renaming a logo key on one side only would make the rows that expect a logo fail.
        const QVariantMap fields = player_page_rules::titleItem(item);
        QCOMPARE(fields.value("Name").toString(), QStringLiteral("Pilot"));
        QCOMPARE(fields.value("SeriesName").toString(), QStringLiteral("Show"));
        // The choice comes back as a plain value with empty strings for "no logo", so unlike the
        // backdrop check no test for presence is needed.
        const player_controls::LogoChoice choice = player_controls::logoChoiceOf(fields);
        QCOMPARE(choice.itemId, logoItem);
        QCOMPARE(choice.tag, logoTag);
    }

    void backdropLayer_data() {
        QTest::addColumn<bool>("hasImage");
        // The load state travels as an int and is cast back to ImageLoad in the slot below.
        QTest::addColumn<int>("load");
        QTest::addColumn<QString>("layer");
        QTest::newRow("loading: black") << true << int(ImageLoad::loading) << "black";
        QTest::newRow("shown: the picture") << true << int(ImageLoad::ready) << "image";
        QTest::newRow("failed: black") << true << int(ImageLoad::failed) << "black";
        // Having no picture outranks the load state: even "ready" gives "none" here, not "image".
        QTest::newRow("no picture") << false << int(ImageLoad::ready) << "none";
    }
    void backdropLayer() {
        QFETCH(bool, hasImage);
        QFETCH(int, load);
        QFETCH(QString, layer);
        QCOMPARE(backdropLayerName(player_page_rules::backdropLayer(hasImage, ImageLoad(load))),
                 layer);
    }

    // The subtitle settings' outline and shadows, as the published style
    // carries them, become the line's one text style.
    void subtitleLineLook_data() {
        QTest::addColumn<double>("borderSize");
        QTest::addColumn<QString>("borderColor");
        QTest::addColumn<QString>("dropShadow");
        QTest::addColumn<int>("effect");
        // Colours are 0xAARRGGBB held in 64 bits, so a value such as 0xFF000000 stays positive.
        // The cells need the qint64 cast to match the column type.
        QTest::addColumn<qint64>("styleColor");
        const int outline = int(SubtitleTextEffect::outline);
        const int raised = int(SubtitleTextEffect::raised);
        const int none = int(SubtitleTextEffect::none);
        QTest::newRow("the default thin outline") << 0.4 << "#000000"
                                                  << "none" << outline << qint64(0xFF000000);
        QTest::newRow("a wide red outline") << 2.0 << "#ff0000"
                                            << "none" << outline << qint64(0xFFFF0000);
        // With eight hex digits the first pair is the alpha: "#80ffff00" becomes 0x80FFFF00. Six
        // digits mean fully opaque, as "#ff0000" becomes 0xFFFF0000.
        QTest::newRow("a half-transparent outline") << 1.0 << "#80ffff00"
                                                    << "none" << outline << qint64(0x80FFFF00);
        // A colour that cannot be read falls back to opaque black; the outline itself is kept.
        QTest::newRow("an outline colour that does not parse")
            << 1.0 << "#12"
            << "none" << outline << qint64(0xFF000000);
        // Any outline wider than zero wins over the shadow, because the line has room for one
        // effect only. The shadow rows that follow therefore set the border size to 0.0.
        QTest::newRow("the outline before a raised shadow")
            << 0.4 << "#0000ff"
            << "raised" << outline << qint64(0xFF0000FF);
        QTest::newRow("raised") << 0.0 << "#000000"
                                << "raised" << raised << qint64(0xAA000000);
        QTest::newRow("drop shadow") << 0.0 << "#000000"
                                     << "dropshadow" << raised << qint64(0xAA000000);
        // Depressed uses the same raised effect as the two rows above, and only the colour
        // differs: white instead of black, both at alpha 0xAA.
        QTest::newRow("depressed: a light copy below")
            << 0.0 << "#000000"
            << "depressed" << raised << qint64(0xAAFFFFFF);
        // Uniform ends up as an outline although the border size is zero. The colour tells it
        // apart from a real border: 0xAA000000 here against 0xFF000000 in the first row.
        QTest::newRow("uniform: a dark halo") << 0.0 << "#000000"
                                              << "uniform" << outline << qint64(0xAA000000);
        // With a border size of zero the border colour is ignored, so the red leaves no trace and
        // the style colour is 0.
        QTest::newRow("neither") << 0.0 << "#ff0000"
                                 << "none" << none << qint64(0);
        QTest::newRow("a shadow it does not know") << 0.0 << "#ff0000"
                                                   << "glow" << none << qint64(0);
    }
    void subtitleLineLook() {
        QFETCH(double, borderSize);
        QFETCH(QString, borderColor);
        QFETCH(QString, dropShadow);
        QFETCH(int, effect);
        QFETCH(qint64, styleColor);
        // The style comes from the renderer's own builder instead of hand-written shadows, so the
        // row covers the whole path from settings to text style. If the builder changes how it
        // expresses an outline or a shadow, this test notices. Settings other than these three
        // keep their defaults.
        const domain::SubtitleViewConfig config =
            SubtitleRenderer::buildConfiguration(SubtitleAppearanceSettings{}.copyWith(
                {.dropShadow = dropShadow, .borderColor = borderColor, .borderSize = borderSize}));
        const SubtitleLineLook look = player_page_rules::subtitleLineLook(config.style.shadows);
        QCOMPARE(int(look.effect), effect);
        // Both sides are cast to qint64 because QCOMPARE needs operands of the same type.
        QCOMPARE(qint64(look.styleColor), styleColor);
    }

    void overlaysGrowOnTv() {
        QCOMPARE(overlayScale(true), 1.25);
        QCOMPARE(overlayScale(false), 1.0);
    }

    // The decode width is the logical width times the device pixel ratio: 1280 * 1.5 = 1920.
    void backdropDecodesAtDevicePixels() { QCOMPARE(backdropDecodeWidth(1280, 1.5), 1920); }

    // Rebuilds asked within 100 ms of the last one are dropped.
    void rebuildsAtMostOnePer100ms() {
        RebuildThrottle throttle;
        // The first request is admitted, as nothing came before it, and 1000 becomes the time that
        // later ones are measured from.
        QVERIFY(throttle.admit(1000));
        QVERIFY(!throttle.admit(1050));
        QVERIFY(!throttle.admit(1099));
        // Exactly 100 ms after the admitted request is enough, so the limit itself counts as
        // elapsed. It also shows that refused requests do not restart the wait, since 1100 is just
        // 1 ms after the one refused at 1099.
        QVERIFY(throttle.admit(1100));
        // The wait now runs from 1100: 1150 is only 50 ms later and is refused, though it lies 150
        // ms after the first request.
        QVERIFY(!throttle.admit(1150));
    }
};

// The .moc include has to stay at the end of the file: a Q_OBJECT class defined in a .cpp needs
// its generated code compiled here, after the class is complete.
ZIRV_TEST_MAIN(TestPlayerPageRules)
#include "tst_player_page_rules.moc"
