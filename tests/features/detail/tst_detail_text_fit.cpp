#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/utils/app_localizations.h"
#include "features/detail/media_info.h"
#include "features/detail/media_stream_cards.h"
#include "shared/ui/theme_data.h"
#include "shared/widgets/control_rules.h"
#include "support/test_main.h"

// The detail page's fixed-width label places hold their labels on one line
// in every language of the catalogue, measured in the app's fonts at the
// sizes the views draw them; so do the chips that stop growing at their
// widest, which cut what grows past it.
namespace {

QFont appFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setFamilies(ThemeData{}.fontFamilies);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

double advance(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// One kind of chip as its view draws it: the label's font, what stands
// beside the label (an icon and its gap), the padding of both sides and the
// widest the chip grows.
struct ChipKind {
    const char* name;
    QFont font;
    double beside;
    double padding;
    double widest;
};

// The chips of a layout (TV at the size factor 1.25): the season chips (a
// chosen one is bolder), the season header's chips in the text column of a
// 360-wide phone (360 - 2 × 16 - 100 - 12), the external players' chips
// (no TV sizes of their own), and the option chips (filter chips) in the
// player's settings panel (300 × s - 24 wide, their focus room 2.5 in TV
// mode on each side).
QList<ChipKind> chipKinds(double sizeFactor) {
    const bool tv = sizeFactor > 1;
    const int seasonSize = int(std::lround(14 * sizeFactor));
    return {
        {"season chip", appFont(seasonSize), 0, 32, control_rules::seasonChipWidest(tv)},
        {"chosen season chip", appFont(seasonSize, QFont::DemiBold), 0, 32,
         control_rules::seasonChipWidest(tv)},
        {"season header chip", appFont(int(std::lround(12 * sizeFactor))), 0, 16, 212},
        {"player chip, phone", appFont(12, QFont::Medium), 14 + 5, 20,
         control_rules::playerChipWidest(360 - 32)},
        {"player chip", appFont(13, QFont::Medium), 16 + 5, 24, control_rules::playerChipWidest(0)},
        {"option chip", appFont(int(std::lround((tv ? 14 : 13) * sizeFactor))), 0, tv ? 10.0 : 20.0,
         300 * sizeFactor - 24 - (tv ? 5 : 0)},
    };
}

// What the app words for each chip kind in a language: a season's name
// ("Season 12", as a server words it too), the year and the episode count
// of a season, the option labels of the skip modes and the picture modes.
QStringList chipTexts(const AppLocalizations& texts, const QString& kind) {
    if (kind.contains(u"season chip"))
        return {texts.homeSeasonOnly(1), texts.homeSeasonOnly(12)};
    if (kind == u"season header chip")
        return {texts.playerYear(2024), texts.detailTotalEpisodes(1),
                texts.detailTotalEpisodes(999)};
    if (kind == u"option chip")
        return {texts.settingsOff(),
                texts.settingsShowSkipButton(),
                texts.settingsAutoSkip(),
                texts.playerAspectRatioAuto(),
                texts.playerAspectRatioFill(),
                texts.playerAspectRatioOriginal(),
                texts.playerAspectRatioStretch()};
    // A player's name as a user writes it, in the user's language.
    return {QStringLiteral("VLC"), QStringLiteral("PotPlayer"), texts.externalPlayerName()};
}

// An item with every row of the media information.
domain::MediaItem fullItem() {
    domain::MediaSource source;
    source.id = QStringLiteral("ms");
    source.path = QStringLiteral("http://host/stream.mkv");
    source.container = QStringLiteral("mkv");
    source.size = 4'000'000'000;
    source.videoStream = domain::MediaStream{.index = 0, .type = QStringLiteral("Video")};
    domain::MediaItem item{.id = QStringLiteral("m1"), .name = QStringLiteral("Film")};
    item.studios = QStringList{QStringLiteral("Studio")};
    item.genres = QStringList{QStringLiteral("Drama")};
    item.path = QStringLiteral("/media/film.mkv");
    item.mediaSources = QList<domain::MediaSource>{source};
    item.dateCreated = ZirvDateTime::fromQDateTime(QDateTime(QDate(2025, 5, 2), QTime(18, 0)));
    item.lastPlayedDate = item.dateCreated;
    item.externalUrls = QList<domain::MediaExternalUrl>{
        {.name = QStringLiteral("IMDb"), .url = QStringLiteral("https://imdb.com/")}};
    return item;
}

// A stream with every field the three cards read.
domain::MediaStream fullStream(const QString& type) {
    domain::MediaStream s{.index = 1, .type = type, .codec = QStringLiteral("hevc")};
    s.language = QStringLiteral("eng");
    s.title = QStringLiteral("Main");
    s.channels = 6;
    s.sampleRate = 48000;
    s.isHearingImpaired = false;
    s.isTextSubtitleStream = true;
    s.width = 1920;
    s.height = 1080;
    s.averageFrameRate = 23.976;
    s.displayTitle = QStringLiteral("Main");
    s.displayLanguage = QStringLiteral("English");
    s.path = QStringLiteral("/subs/film.srt");
    s.bitrate = 8'000'000;
    s.isInterlaced = false;
    s.bitDepth = 10;
    s.level = 5.1;
    s.refFrames = 4;
    for (domain::StreamDetail d :
         {domain::StreamDetail::SubtitleLocationType, domain::StreamDetail::CodecTag,
          domain::StreamDetail::ChannelLayout, domain::StreamDetail::Profile,
          domain::StreamDetail::PixelFormat, domain::StreamDetail::AspectRatio,
          domain::StreamDetail::ColorSpace, domain::StreamDetail::ColorTransfer,
          domain::StreamDetail::ColorPrimaries, domain::StreamDetail::VideoRange})
        s.setDetail(d, QStringLiteral("x"));
    return s;
}

QStringList streamLabels(const AppLocalizations& texts) {
    QStringList labels;
    const QList<stream_cards::Row> rows =
        stream_cards::videoRows(texts, fullStream(QStringLiteral("Video"))) +
        stream_cards::audioRows(texts, fullStream(QStringLiteral("Audio"))) +
        stream_cards::subtitleRows(texts, fullStream(QStringLiteral("Subtitle")));
    for (const stream_cards::Row& row : rows)
        labels << row.label;
    return labels;
}

QStringList infoLabels(const AppLocalizations& texts) {
    QStringList labels;
    for (const media_info::Row& row : media_info::rowsOf(texts, fullItem(), texts.localeName()))
        labels << row.label;
    return labels;
}

}  // namespace

class TestDetailTextFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labels_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("sizeFactor");
        for (const QString& locale : AppLocalizations::supportedLocales()) {
            QTest::addRow("%s", qPrintable(locale)) << locale << 1.0;
            QTest::addRow("%s on TV", qPrintable(locale)) << locale << 1.25;
        }
    }

    // The media information's label column (13 px) grows from 70 to its
    // widest label and stays within its 140; no label needs more.
    void labels() {
        QFETCH(QString, locale);
        QFETCH(double, sizeFactor);
        const AppLocalizations texts(locale);
        const QStringList labels = infoLabels(texts);
        QCOMPARE(labels.size(), 8);
        const QFont font = appFont(13);
        const double column = media_info::infoLabelColumnWidth(labels, font, sizeFactor);
        QVERIFY(column >= 70 * sizeFactor);
        QVERIFY(column <= 140 * sizeFactor);
        for (const QString& label : labels) {
            const double width = QFontMetricsF(font).horizontalAdvance(label);
            QVERIFY2(width + 10 * sizeFactor <= column,
                     qPrintable(QStringLiteral("%1: %2 px in a %3 px column")
                                    .arg(label)
                                    .arg(width)
                                    .arg(column)));
        }
    }

    void streamLabels_data() { labels_data(); }
    // The stream cards' label column (12 px, 15 on TV) grows from 72 to the
    // widest label of every card kind and leaves the value at least 76 of
    // the card's 196; no label needs more.
    void streamLabels() {
        QFETCH(QString, locale);
        QFETCH(double, sizeFactor);
        const AppLocalizations texts(locale);
        const QStringList labels = ::streamLabels(texts);
        QVERIFY(labels.size() > 30);
        const QFont font = appFont(int(std::lround(12 * sizeFactor)));
        const double column = stream_cards::labelColumnWidth(labels, font, sizeFactor);
        QVERIFY(column >= 72 * sizeFactor);
        QVERIFY(column <= 120 * sizeFactor);
        for (const QString& label : labels) {
            const double width = QFontMetricsF(font).horizontalAdvance(label);
            // The label's own box is 4 narrower than the column.
            QVERIFY2(width <= column - 4 * sizeFactor,
                     qPrintable(QStringLiteral("%1: %2 px in a %3 px column")
                                    .arg(label)
                                    .arg(width)
                                    .arg(column)));
        }
    }

    void chips_data() { labels_data(); }
    // Every chip that stops growing at its widest holds what the app words
    // for it whole, on one line.
    void chips() {
        QFETCH(QString, locale);
        QFETCH(double, sizeFactor);
        const AppLocalizations texts(locale);
        for (const ChipKind& kind : chipKinds(sizeFactor)) {
            for (const QString& text : chipTexts(texts, QLatin1String(kind.name))) {
                const double width = advance(kind.font, text);
                const control_rules::ChipFit fit =
                    control_rules::chipFit(width, kind.beside, kind.padding, kind.widest, false);
                QVERIFY2(!fit.elided && fit.labelWidth == width && fit.scale == 1,
                         qPrintable(QStringLiteral("%1 \"%2\": %3 px in at most %4")
                                        .arg(QLatin1String(kind.name), text)
                                        .arg(width + kind.beside + kind.padding)
                                        .arg(kind.widest)));
            }
        }
    }

    void aChipCutsWhatGrowsPastItsWidest_data() { labels_data(); }
    // A name that grows past a chip's widest (a season's name with the
    // series' before it, a player's long name) is cut with an ellipsis, the
    // chip then as wide as its widest; a filter chip of a fixed width (a
    // comment source's) scales its content down to the width instead.
    void aChipCutsWhatGrowsPastItsWidest() {
        QFETCH(QString, locale);
        QFETCH(double, sizeFactor);
        const AppLocalizations texts(locale);
        const QString longText =
            QStringList(8, texts.externalPlayerName() + u' ' + texts.homeSeasonOnly(1)).join(u' ');
        for (const ChipKind& kind : chipKinds(sizeFactor)) {
            const double width = advance(kind.font, longText);
            const control_rules::ChipFit fit =
                control_rules::chipFit(width, kind.beside, kind.padding, kind.widest, false);
            QVERIFY2(fit.elided, kind.name);
            QCOMPARE(fit.labelWidth + kind.beside + kind.padding, kind.widest);
            QCOMPARE(fit.scale, 1.0);
            if (QLatin1String(kind.name) != u"option chip")
                continue;
            const control_rules::ChipFit shrunk =
                control_rules::chipFit(width, kind.beside, kind.padding, kind.widest, true);
            QVERIFY(!shrunk.elided);
            QCOMPARE(shrunk.labelWidth, width);
            QVERIFY(shrunk.scale < 1);
            QVERIFY(qAbs((width + kind.beside) * shrunk.scale + kind.padding - kind.widest) < 1e-6);
        }
    }

    // A stream card's value wraps at its words. A word too wide for the
    // narrowest value column (76 px, beside the widest label column) breaks
    // where its own words meet in camel case, or at a hyphen, a slash or
    // between ideographs when every piece fits; else it is cut to the column
    // with an ellipsis, a file's name in its middle (keeping the extension),
    // any other word at its end, and held on one line. Laid out as the view
    // wraps it (at word boundaries only), no line runs past the column.
    void aStreamValueWrapsAtItsWords_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("elided");
        QTest::addColumn<int>("lines");  // -1: as the words fall
        QTest::newRow("words") << "English TrueHD 7.1 (Default)" << "English" << "(Default)" << false
                               << -1;
        QTest::newRow("camel case") << "InternalStream" << "Internal" << "Stream" << false << 2;
        QTest::newRow("a language tag") << "zh-Hant-TW-variant" << "zh-" << "variant" << false << -1;
        QTest::newRow("ideographs") << "简体中文特效字幕双语版本" << "简" << "本" << false << -1;
        QTest::newRow("a file's name") << "The.Long.Voyage.2019.1080p.BluRay.x264.English.srt"
                                       << "The." << ".srt" << true << 1;
        QTest::newRow("a codec profile") << "high_throughput_444_16_intra" << "high_"
                                         << "…" << true << 1;
        QTest::newRow("camel case of a too long word")
            << "SupercalifragilisticexpialidociousStream" << "Super" << "…" << true << 1;
        QTest::newRow("one long word among short ones")
            << "Main yuv420p10le_extended_range HDR" << "Main yuv4" << " HDR" << true << -1;
    }
    void aStreamValueWrapsAtItsWords() {
        QFETCH(QString, value);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, elided);
        QFETCH(int, lines);
        const QFont font = appFont(12);
        const double column = stream_cards::valueColumnWidth(120, 1.0);
        QCOMPARE(column, 76.0);
        const stream_cards::ShownValue fit = stream_cards::fitValue(value, font, column);
        QCOMPARE(fit.elided, elided);
        QString seen = fit.text;
        seen.remove(QChar(0x2060)).remove(QChar(0x200B));
        QVERIFY2(seen.startsWith(start) && seen.endsWith(end), qPrintable(seen));
        QCOMPARE(seen.contains(u'…'), elided);

        QTextLayout layout(fit.text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(column);
            ++count;
            QVERIFY2(line.naturalTextWidth() <= column,
                     qPrintable(fit.text.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
        if (lines >= 0)
            QCOMPARE(count, lines);
    }

    // Narrow labels keep the column at its least width.
    void aColumnOfShortLabelsStaysAtItsLeast() {
        const QFont font = appFont(13);
        QCOMPARE(media_info::infoLabelColumnWidth({QStringLiteral("File")}, font, 1.0), 70.0);
        QCOMPARE(stream_cards::labelColumnWidth({QStringLiteral("FPS")}, appFont(12), 1.25),
                 90.0);
        QCOMPARE(media_info::infoLabelColumnWidth({QString(200, u'W')}, font, 1.0), 140.0);
    }
};

ZIRV_TEST_GUI_MAIN(TestDetailTextFit)
#include "tst_detail_text_fit.moc"
