#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "core/utils/app_localizations.h"
#include "features/detail/media_info.h"
#include "features/detail/media_stream_cards.h"
#include "shared/ui/theme_data.h"
#include "support/test_main.h"

// The detail page's fixed-width label places hold their labels on one line
// in every language of the catalogue, measured in the app's fonts at the
// sizes the views draw them.
namespace {

QFont appFont(int pixelSize) {
    QFont font;
    font.setFamilies(ThemeData{}.fontFamilies);
    font.setPixelSize(pixelSize);
    return font;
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
