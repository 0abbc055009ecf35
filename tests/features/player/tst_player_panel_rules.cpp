/*
 * Checks the player panels' rule functions against tables: theme colours, playlist card sizes and
 * offsets, neighbouring episodes, scrolling to the current row, speed labels and selection, and
 * audio track labels. Qt Test pairs a slot with the one of the same name ending in _data, which
 * declares typed columns and adds rows; the test slot then runs once per row and reads the columns
 * with QFETCH. A row must stream its values in the order and types of the columns. The class has
 * no fields, so rows and slots share no state.
 */
#include <QTest>

#include "features/player/widgets/player_panel_rules.h"
#include "support/test_main.h"

using namespace player_panels;

class TestPlayerPanelRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QRgb is laid out as 0xAARRGGBB, so the border 0x14000000 is black at alpha 20 of 255, not an
    // opaque colour.
    void colours_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QRgb>("surface");
        QTest::addColumn<QRgb>("border");
        QTest::addColumn<QRgb>("section");
        QTest::newRow("appletv") << "appletv" << QRgb(0xFFEFF0EF) << QRgb(0x14000000)
                                 << QRgb(0xDE000000);
        QTest::newRow("light") << "light" << QRgb(0xFFF5F5F5) << QRgb(0x14000000)
                               << QRgb(0xFF212121);
        QTest::newRow("dark") << "dark" << QRgb(0xFF1A1A1A) << QRgb(0x14FFFFFF) << QRgb(0xFFFFFFFF);
        // A name without colours of its own falls back to the dark set: these three values equal
        // the dark row's.
        QTest::newRow("a wallpaper theme")
            << "forest" << QRgb(0xFF1A1A1A) << QRgb(0x14FFFFFF) << QRgb(0xFFFFFFFF);
    }
    void colours() {
        QFETCH(QString, theme);
        QFETCH(QRgb, surface);
        QFETCH(QRgb, border);
        QFETCH(QRgb, section);
        const PanelColours c = panelColours(theme);
        // rgba() keeps the alpha byte, while rgb() would report every colour as opaque and hide a
        // wrong border or title alpha.
        QCOMPARE(c.surface.rgba(), surface);
        QCOMPARE(c.border.rgba(), border);
        QCOMPARE(c.sectionTitle.rgba(), section);
    }

    // The extent is the card plus a gap of 12 times scale, and the offset is index times extent
    // less 16 times scale. At scale 1.25 and index 2 that gives 240 + 15 = 255, then 510 - 20 =
    // 490. The lead leaves a strip of the previous card's side in view.
    void playlistStart_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<double>("desktopScale");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("extent");
        QTest::addColumn<double>("offset");
        QTest::newRow("desktop at 10") << false << 1.0 << 1.0 << 10 << 240.0 << 252.0 << 2504.0;
        // Index 0 would come to -16 and a negative index lower still; both are held at 0.
        QTest::newRow("desktop at 0") << false << 1.0 << 1.0 << 0 << 240.0 << 252.0 << 0.0;
        QTest::newRow("negative index") << false << 1.0 << 1.0 << -1 << 240.0 << 252.0 << 0.0;
        QTest::newRow("mobile at 1") << true << 1.0 << 1.0 << 1 << 180.0 << 192.0 << 176.0;
        QTest::newRow("tv at 2") << false << 1.0 << 1.25 << 2 << 240.0 << 255.0 << 490.0;
        // The desktop card is 240 times desktopScale, kept within 160 to 340: 1.6 asks for 384 and
        // gets 340, and 0.5 asks for 120 and gets 160.
        QTest::newRow("wide desktop held at 340")
            << false << 1.6 << 1.0 << 1 << 340.0 << 352.0 << 336.0;
        QTest::newRow("small desktop held at 160")
            << false << 0.5 << 1.0 << 1 << 160.0 << 172.0 << 156.0;
    }
    void playlistStart() {
        QFETCH(bool, mobile);
        QFETCH(double, desktopScale);
        QFETCH(double, scale);
        QFETCH(int, index);
        QFETCH(double, card);
        QFETCH(double, extent);
        QFETCH(double, offset);
        const PlaylistMetrics m = playlistMetrics(mobile, desktopScale, scale);
        QCOMPARE(m.cardWidth, card);
        // The image is 16:9 and not rounded to whole pixels: a 340 card gives 191.25.
        QCOMPARE(m.imageHeight, card * 9 / 16);
        QCOMPARE(m.itemExtent, extent);
        QCOMPARE(playlistOffset(index, m.itemExtent, scale), offset);
    }

    void neighbours_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QList<int>>("lastHanded");
        // The window is five indices either side, without the current one. Opening at 10 hands out
        // 5 to 9 and 11 to 15; moving to 11 covers 6 to 16, where only 10, until now the current
        // index, and 16 are new.
        QTest::newRow("10 then 11 adds 10 and 16")
            << 30 << QList<int>{10, 11} << QList<int>{10, 16};
        QTest::newRow("first opening at 10")
            << 30 << QList<int>{10} << QList<int>{5, 6, 7, 8, 9, 11, 12, 13, 14, 15};
        QTest::newRow("at the start") << 30 << QList<int>{0} << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("at the end of a short list") << 4 << QList<int>{3} << QList<int>{0, 1, 2};
        // Everything around 10 went out on the first step, so the return yields an empty list.
        QTest::newRow("back to an index seen") << 30 << QList<int>{10, 11, 10} << QList<int>{};
    }
    void neighbours() {
        QFETCH(int, count);
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, lastHanded);
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids.append(QStringLiteral("ep%1").arg(i));
        // The set lives across all steps of a row and neighbourWindow adds to it; a fresh set per
        // step would hand the same episodes out again.
        QSet<QString> handed;
        QList<int> last;
        for (int step : steps)
            last = neighbourWindow(step, ids, handed);
        QCOMPARE(last, lastHanded);
    }

    void scrollToCurrent_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("rowTop");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("expected");
        // The target is offset plus rowTop less 100, held between 0 and maxExtent. Already
        // scrolled by 300 with the row at 400, it is 600; a row at 60 gives -40 and so 0; 700
        // against a maximum of 500 gives 500.
        QTest::newRow("row 100 px below the top") << 0.0 << 800.0 << 5000.0 << 700.0;
        QTest::newRow("already scrolled") << 300.0 << 400.0 << 5000.0 << 600.0;
        QTest::newRow("near the top") << 0.0 << 60.0 << 5000.0 << 0.0;
        QTest::newRow("held at the end") << 0.0 << 800.0 << 500.0 << 500.0;
    }
    void scrollToCurrent() {
        QFETCH(double, offset);
        QFETCH(double, rowTop);
        QFETCH(double, maxExtent);
        QFETCH(double, expected);
        QCOMPARE(scrollToCurrentOffset(offset, rowTop, 0.0, maxExtent), expected);
    }

    void speedLabels_data() {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("label");
        QTest::newRow("0.5") << 0.5 << "0.5x";
        QTest::newRow("0.75") << 0.75 << "0.75x";
        // A whole speed keeps one decimal, while 0.75 and 1.25 keep both of theirs, so a fixed
        // number of decimals would fail one row or another.
        QTest::newRow("1") << 1.0 << "1.0x";
        QTest::newRow("1.25") << 1.25 << "1.25x";
        QTest::newRow("3") << 3.0 << "3.0x";
        QTest::newRow("1.1 reads back") << 1.1 << "1.1x";
    }
    void speedLabels() {
        QFETCH(double, speed);
        QFETCH(QString, label);
        QCOMPARE(speedLabel(speed), label);
    }

    void speedSelection_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("focus");
        QTest::newRow("1.0") << 1.0 << 2 << 2;
        QTest::newRow("3.0") << 3.0 << 7 << 7;
        // A speed outside the list marks no entry, yet the focus still needs a place and takes
        // index 0.
        QTest::newRow("1.1 selects none, 0.5 takes the focus") << 1.1 << -1 << 0;
        // Marking tolerates a small difference but focus wants the exact value, so 1.255 marks
        // index 3 and focuses index 0.
        QTest::newRow("1.255 is within 0.01 of 1.25 but not equal") << 1.255 << 3 << 0;
    }
    void speedSelection() {
        QFETCH(double, current);
        QFETCH(int, selected);
        QFETCH(int, focus);
        int found = -1;
        for (int i = 0; i < playbackSpeeds().size(); ++i) {
            if (speedSelected(playbackSpeeds()[i], current)) {
                // Fails on a second match, so the tolerance can never mark two speeds at once.
                QCOMPARE(found, -1);
                found = i;
            }
        }
        QCOMPARE(found, selected);
        QCOMPARE(speedFocusIndex(current), focus);
    }

    void audioLabels_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("displayLanguage");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("label");
        QTest::newRow("title and technical") << "English"
                                             << ""
                                             << ""
                                             << "aac" << 6 << "English (aac · 6ch)";
        // The caller's fallback text is used only when title, languages, codec and channels all
        // give nothing.
        QTest::newRow("nothing but the index") << ""
                                               << ""
                                               << ""
                                               << "" << 0 << "Audio Track 3";
        // The display language wins over the code, so "eng" does not appear; the code is used only
        // when the display language is absent, as in the next row.
        QTest::newRow("title and display language")
            << "Director"
            << "English"
            << "eng"
            << "ac3" << 2 << "Director · English (ac3 · 2ch)";
        QTest::newRow("language code when no display language") << ""
                                                                << ""
                                                                << "jpn"
                                                                << "" << 0 << "jpn";
        // Codec and channels go in brackets only behind a name; alone they stand without them.
        QTest::newRow("technical alone") << ""
                                         << ""
                                         << ""
                                         << "dts" << 8 << "dts · 8ch";
        QTest::newRow("channels alone") << ""
                                        << ""
                                        << ""
                                        << "" << 2 << "2ch";
    }
    void audioLabels() {
        QFETCH(QString, title);
        QFETCH(QString, displayLanguage);
        QFETCH(QString, language);
        QFETCH(QString, codec);
        QFETCH(int, channels);
        QFETCH(QString, label);
        domain::MediaStream s;
        s.index = 3;
        s.type = QStringLiteral("Audio");
        s.codec = codec;
        // Empty text or a zero channel count in a row means the field is not set at all, which
        // exercises the absent case rather than an empty value.
        if (!title.isEmpty())
            s.title = title;
        if (!displayLanguage.isEmpty())
            s.displayLanguage = displayLanguage;
        if (!language.isEmpty())
            s.language = language;
        if (channels > 0)
            s.channels = channels;
        QCOMPARE(audioTrackLabel(s, QStringLiteral("Audio Track 3")), label);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included here after the class
// definition.
ZIRV_TEST_MAIN(TestPlayerPanelRules, zirv_test::Setup::Nothing)
#include "tst_player_panel_rules.moc"
