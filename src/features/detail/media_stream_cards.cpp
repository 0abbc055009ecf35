/*
 * Builds one card of label and value rows for each stream of an item's first media source, and
 * fits the values to a narrow column. `cardsOf` picks the streams and hands them to the row
 * builder for their kind. MediaStreamCards then measures the labels of all cards, gives the rest
 * of the fixed card width to the values, and runs each value through `fitValue` with that width.
 * Widths depend on the labels, and labels on the locale, so the columns must be settled before any
 * value can be fitted. Everything is recomputed at each read, and `changed` tells bindings when to
 * do so.
 */
#include "features/detail/media_stream_cards.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "core/utils/app_localizations.h"
#include "core/utils/formatters.h"
#include "detail_types.h"
#include "features/detail/media_info.h"
#include "shared/widgets/widget_texts.h"

namespace stream_cards {

namespace {

QString nonEmpty(const std::optional<QString>& text) {
    return text.value_or(QString());
}

// The display title is preferred and the raw title stands in when it is missing or empty. With
// neither, the result is empty and `add` drops the row; `languageValue` works the same way.
QString titleValue(const domain::MediaStream& s) {
    return s.displayTitle && !s.displayTitle->isEmpty() ? *s.displayTitle : nonEmpty(s.title);
}

QString languageValue(const domain::MediaStream& s) {
    return s.displayLanguage && !s.displayLanguage->isEmpty() ? *s.displayLanguage
                                                              : nonEmpty(s.language);
}

QString codecValue(const domain::MediaStream& s) {
    return s.codec.trimmed().toUpper();
}

QString yesNo(const AppLocalizations& texts, bool flag) {
    return flag ? texts.mediaInfoYes() : texts.mediaInfoNo();
}

// Adds the row when its value is not empty.
void add(QList<Row>& rows, const QString& label, const QString& value) {
    if (!value.isEmpty())
        rows << Row{label, value};
}

}  // namespace

QString formatLevel(double level) {
    // A whole level loses its decimals, so 5.0 reads "5" while 4.1 reads "4.1".
    if (std::floor(level) == level)
        return QString::number(qint64(level));
    return QString::number(level, 'f', 1);
}

std::optional<QString> buildVideoRange(const domain::MediaStream& stream) {
    if (const std::optional<QString> range = stream.videoRange(); range && !range->isEmpty())
        return range;
    const std::optional<QString> type = stream.extendedVideoType();
    // The text "none", in any letter case, means there is no extended type and must not show up as
    // a value.
    if (type && !type->isEmpty() && type->toLower() != QStringLiteral("none"))
        return type;
    return std::nullopt;
}

QString formatThousands(qint64 n) {
    const bool negative = n < 0;
    // The sign is taken off first so that only digits are counted when placing commas.
    const QString digits = QString::number(negative ? -n : n);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains. For 48000 that is at i = 2,
        // with 3 digits left, giving "48,000"; the test on i prevents a leading comma, as in
        // ",480".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return negative ? QStringLiteral("-") + out : out;
}

QString fileNameOfPath(const QString& path) {
    qsizetype cut = -1;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Both separators are accepted whatever system this runs on, because the path comes with
        // the item's data.
        if (path.at(i) == QLatin1Char('/') || path.at(i) == QLatin1Char('\\'))
            cut = i;
    }
    const QString last = path.mid(cut + 1);
    // A path that ends in a separator has no last part, so the whole path is shown rather than
    // nothing.
    return last.isEmpty() ? path : last;
}

std::optional<double> frameRateOf(const domain::MediaStream& stream) {
    // A rate of zero or less counts as unknown, so the real frame rate gets its turn when the
    // average is useless.
    if (stream.averageFrameRate && *stream.averageFrameRate > 0)
        return stream.averageFrameRate;
    if (stream.realFrameRate && *stream.realFrameRate > 0)
        return stream.realFrameRate;
    return std::nullopt;
}

QList<Row> videoRows(const AppLocalizations& t, const domain::MediaStream& s) {
    QList<Row> rows;
    add(rows, t.metadataTitle(), titleValue(s));
    add(rows, t.playerCodec(), codecValue(s));
    add(rows, t.mediaInfoCodecTag(), nonEmpty(s.codecTag()));
    add(rows, t.mediaInfoProfile(), nonEmpty(s.profile()));
    // Numbers need their own check before `add`: once formatted they are never empty, so `add`
    // could not filter out a missing one.
    if (s.level)
        add(rows, t.mediaInfoLevel(), formatLevel(*s.level));
    // Width and height appear together or not at all.
    if (s.width && s.height)
        add(rows, t.librarySortByResolution(),
            QStringLiteral("%1x%2").arg(*s.width).arg(*s.height));
    add(rows, t.mediaInfoAspectRatio(), nonEmpty(s.aspectRatio()));
    if (s.isInterlaced)
        add(rows, t.mediaInfoInterlaced(), yesNo(t, *s.isInterlaced));
    if (const std::optional<double> fps = frameRateOf(s))
        add(rows, t.playerFps(), QString::number(*fps, 'f', 2) + QStringLiteral(" fps"));
    if (s.bitrate && *s.bitrate > 0)
        add(rows, t.playerBitrate(), formatBitrate(double(*s.bitrate)));
    add(rows, t.mediaInfoColorPrimaries(), nonEmpty(s.colorPrimaries()));
    add(rows, t.playerColorSpace(), nonEmpty(s.colorSpace()));
    add(rows, t.mediaInfoColorTransfer(), nonEmpty(s.colorTransfer()));
    if (const std::optional<QString> range = buildVideoRange(s))
        add(rows, t.mediaInfoVideoRange(), *range);
    if (s.bitDepth && *s.bitDepth > 0)
        add(rows, t.mediaInfoBitDepth(), QString::number(*s.bitDepth) + QStringLiteral("-bit"));
    add(rows, t.playerPixelFormat(), nonEmpty(s.pixelFormat()));
    if (s.refFrames)
        add(rows, t.mediaInfoRefFrames(), QString::number(*s.refFrames));
    return rows;
}

QList<Row> audioRows(const AppLocalizations& t, const domain::MediaStream& s) {
    QList<Row> rows;
    add(rows, t.metadataTitle(), titleValue(s));
    add(rows, t.subtitleSearchLanguage(), languageValue(s));
    add(rows, t.playerCodec(), codecValue(s));
    add(rows, t.mediaInfoCodecTag(), nonEmpty(s.codecTag()));
    add(rows, t.mediaInfoProfile(), nonEmpty(s.profile()));
    add(rows, t.mediaInfoLayout(), nonEmpty(s.channelLayout()));
    if (s.channels && *s.channels > 0)
        add(rows, t.playerChannels(), QString::number(*s.channels) + QStringLiteral(" ch"));
    if (s.bitrate && *s.bitrate > 0)
        add(rows, t.playerBitrate(), formatBitrate(double(*s.bitrate)));
    if (s.sampleRate && *s.sampleRate > 0)
        add(rows, t.playerSampleRate(), formatThousands(*s.sampleRate) + QStringLiteral(" Hz"));
    // Default and forced are plain flags with a value for every stream, so both rows always
    // appear, "No" included.
    rows << Row{t.libraryImageSizeDefault(), yesNo(t, s.isDefault)};
    rows << Row{t.subtitleForced(), yesNo(t, s.isForced)};
    return rows;
}

QList<Row> subtitleRows(const AppLocalizations& t, const domain::MediaStream& s) {
    QList<Row> rows;
    add(rows, t.metadataTitle(), titleValue(s));
    add(rows, t.subtitleSearchLanguage(), languageValue(s));
    add(rows, t.playerCodec(), codecValue(s));
    rows << Row{t.libraryImageSizeDefault(), yesNo(t, s.isDefault)};
    rows << Row{t.subtitleForced(), yesNo(t, s.isForced)};
    // An unknown hearing-impaired flag is shown as "No".
    rows << Row{t.mediaInfoHearingImpaired(), yesNo(t, s.isHearingImpaired.value_or(false))};
    rows << Row{t.mediaInfoExternal(), yesNo(t, s.isExternal)};
    // This row appears only for a known text subtitle; a false or unknown flag leaves it out,
    // unlike the flags above.
    if (s.isTextSubtitleStream.value_or(false))
        rows << Row{t.mediaInfoTextSubtitle(), t.mediaInfoYes()};
    add(rows, t.mediaInfoSubtitleLocation(), nonEmpty(s.subtitleLocationType()));
    // Only the file name is shown, as a full path would rarely fit the value column.
    if (s.path && !s.path->isEmpty())
        add(rows, t.detailFile(), fileNameOfPath(*s.path));
    return rows;
}

QList<Card> cardsOf(const AppLocalizations& t, const domain::MediaItem& item) {
    QList<Card> cards;
    if (!item.mediaSources || item.mediaSources->isEmpty())
        return cards;
    // Further versions of the item are ignored. The order of the cards is fixed here: video, then
    // audio, then subtitles, the latter two in the source's own order.
    const domain::MediaSource& source = item.mediaSources->first();
    if (source.videoStream)
        cards << Card{Kind::video, t.detailVideo(), videoRows(t, *source.videoStream)};
    for (const domain::MediaStream& s : source.audioStreams)
        cards << Card{Kind::audio, t.playbackAudio(), audioRows(t, s)};
    for (const domain::MediaStream& s : source.subtitleStreams)
        cards << Card{Kind::subtitle, t.playerSubtitle(), subtitleRows(t, s)};
    return cards;
}

double labelColumnWidth(const QStringList& labels, const QFont& font, double sizeFactor) {
    // At size factor 1 the column is 72 to 120 wide, with 6 added to the widest label.
    return media_info::labelColumnWidth(labels, font, 72 * sizeFactor, 6 * sizeFactor,
                                        120 * sizeFactor);
}

double valueColumnWidth(double labelColumn, double sizeFactor) {
    // Both columns share 196 at size factor 1: a label column of 72 leaves 124 for values, and the
    // widest one, 120, leaves 76.
    return std::max(0.0, 196 * sizeFactor - labelColumn);
}

namespace {

// The pieces of `text` between the places where a line may break, as the
// view's word wrap finds them.
QStringList breakPieces(const QString& text) {
    QStringList pieces;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = breaks.toNextBoundary();
        // The finder returns -1 when it has no further boundary. Taking the rest of the text then
        // makes every pass move `start` forward, so the loop ends and the pieces joined together
        // give back `text`.
        if (end <= start || end > text.size())
            end = text.size();
        pieces << text.mid(start, end - start);
        start = end;
    }
    return pieces;
}

}  // namespace

ShownValue fitValue(const QString& value, const QFont& font, double width) {
    ShownValue shown;
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    // Alternating runs of non-space and space cover the whole value, so its spacing is kept. Each
    // run has at least one character, which the call to `front` below relies on.
    static const QRegularExpression runs(QStringLiteral("\\S+|\\s+"));
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,5}$"));
    // Matches the empty spot between a lower-case and an upper-case letter, so splitting there
    // loses no character: "DisplayName" becomes "Display" and "Name".
    static const QRegularExpression camelJoint(QStringLiteral("(?<=\\p{Ll})(?=\\p{Lu})"));
    for (const QRegularExpressionMatch& run : runs.globalMatch(value)) {
        const QString word = run.captured();
        // Spaces pass through unmeasured; a word that fits needs no help, as the view can wrap
        // before it.
        if (word.front().isSpace() || fits(word)) {
            shown.text += word;
            continue;
        }
        // Its own words in camel case, each on a line of its own if need be.
        const QStringList parts = word.split(camelJoint);
        // A single part would be the word itself, already found too wide. The zero-width space put
        // at each joint is invisible and lets the view break there; if even one part is too wide,
        // this way is given up.
        if (parts.size() > 1 && std::all_of(parts.begin(), parts.end(), fits)) {
            shown.text += parts.join(QChar(0x200B));
            continue;
        }
        // Pieces the word wrap may put on lines of their own (after a
        // hyphen or a slash, between ideographs).
        const QStringList pieces = breakPieces(word);
        // Nothing has to be inserted here, since the view breaks at these places by itself.
        if (pieces.size() > 1 && std::all_of(pieces.begin(), pieces.end(), fits)) {
            shown.text += word;
            continue;
        }
        // Cut to the column, and held together (a word joiner wherever the
        // wrap could break the cut word) so that it stays on one line.
        const Qt::TextElideMode mode =
            extension.match(word).hasMatch() ? Qt::ElideMiddle : Qt::ElideRight;
        shown.text += breakPieces(metrics.elidedText(word, mode, width)).join(QChar(0x2060));
        // One cut word marks the whole value, so the view can tell that `shown` is less than
        // `value`.
        shown.elided = true;
    }
    return shown;
}

}  // namespace stream_cards

MediaStreamCards::MediaStreamCards(QObject* parent) : QObject(parent) {}

void MediaStreamCards::setItem(const QVariant& item) {
    _item = item;
    Q_EMIT changed();
}

void MediaStreamCards::setLocaleName(const QString& name) {
    if (name == _localeName)
        return;
    _localeName = name;
    Q_EMIT changed();
}

QVariantList MediaStreamCards::cards() const {
    QVariantList out;
    if (!_item.canConvert<domain::MediaItem>())
        return out;
    const QList<stream_cards::Card> cards =
        stream_cards::cardsOf(widgetTexts(_localeName), _item.value<domain::MediaItem>());
    // Worked out once, before the loop: each call builds all the cards again to measure their
    // labels.
    const double valueWidth = valueColumnWidth();
    for (const stream_cards::Card& card : cards) {
        QVariantList rows;
        for (const stream_cards::Row& row : card.rows) {
            const stream_cards::ShownValue shown =
                stream_cards::fitValue(row.value, _labelFont, valueWidth);
            // The full value travels along with the fitted one, because `shown` may be cut or
            // carry invisible break characters and is not fit for copying.
            rows << QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("value"), row.value},
                                {QStringLiteral("shown"), shown.text},
                                {QStringLiteral("elided"), shown.elided}};
        }
        const QString kind = card.kind == stream_cards::Kind::video   ? QStringLiteral("video")
                             : card.kind == stream_cards::Kind::audio ? QStringLiteral("audio")
                                                                      : QStringLiteral("subtitle");
        out << QVariantMap{{QStringLiteral("kind"), kind},
                           {QStringLiteral("title"), card.title},
                           {QStringLiteral("rows"), rows}};
    }
    return out;
}

void MediaStreamCards::setLabelFont(const QFont& font) {
    if (font == _labelFont)
        return;
    _labelFont = font;
    Q_EMIT changed();
}

void MediaStreamCards::setSizeFactor(double factor) {
    if (factor == _sizeFactor)
        return;
    _sizeFactor = factor;
    Q_EMIT changed();
}

double MediaStreamCards::labelColumnWidth() const {
    QStringList labels;
    if (_item.canConvert<domain::MediaItem>()) {
        // Labels of all cards are measured together, so every card gets the same column and their
        // values line up.
        for (const stream_cards::Card& card :
             stream_cards::cardsOf(widgetTexts(_localeName), _item.value<domain::MediaItem>())) {
            for (const stream_cards::Row& row : card.rows)
                labels << row.label;
        }
    }
    return stream_cards::labelColumnWidth(labels, _labelFont, _sizeFactor);
}

double MediaStreamCards::valueColumnWidth() const {
    return stream_cards::valueColumnWidth(labelColumnWidth(), _sizeFactor);
}

#include "moc_media_stream_cards.cpp"
