/*
 * Builds the option strings handed to libmpv: the list for creating the core, and the format
 * options, target and header value of a single open. Whether an address has a scheme decides both
 * how wide its format options are and whether it is turned into an absolute path. The functions
 * keep no state.
 */
#include "features/player/engine/engine_options.h"

#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace engine_options {

OptionList creationOptions(const QString& cacheDir) {
    // Several entries carry other code. "idle" keeps the core running with no file open, as it is
    // right after creation. "keep-open" holds a finished file open, so its end shows through the
    // eof-reached property. The visibility entries stop the core from drawing subtitles, while
    // their text can still be read from it.
    OptionList options{
        {QStringLiteral("demuxer-max-bytes"), QString::fromLatin1(kStartBufferBytes)},
        {QStringLiteral("demuxer-max-back-bytes"), QString::fromLatin1(kStartBufferBytes)},
        {QStringLiteral("demuxer-lavf-o"), QString::fromLatin1(kLocalFormatOptions)},
        // No picture until a video view attaches.
        {QStringLiteral("vid"), QStringLiteral("no")},
        {QStringLiteral("idle"), QStringLiteral("yes")},
        {QStringLiteral("pause"), QStringLiteral("yes")},
        {QStringLiteral("keep-open"), QStringLiteral("yes")},
        {QStringLiteral("audio-display"), QStringLiteral("no")},
        {QStringLiteral("network-timeout"), QStringLiteral("5")},
        {QStringLiteral("scale"), QStringLiteral("bilinear")},
        {QStringLiteral("dscale"), QStringLiteral("bilinear")},
        {QStringLiteral("dither"), QStringLiteral("no")},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("yes")},
        {QStringLiteral("hr-seek"), QStringLiteral("yes")},
        {QStringLiteral("hr-seek-framedrop"), QStringLiteral("no")},
        {QStringLiteral("correct-downscaling"), QStringLiteral("no")},
        {QStringLiteral("linear-downscaling"), QStringLiteral("no")},
        {QStringLiteral("sigmoid-upscaling"), QStringLiteral("no")},
        {QStringLiteral("hdr-compute-peak"), QStringLiteral("no")},
        {QStringLiteral("subs-fallback"), QStringLiteral("yes")},
        {QStringLiteral("subs-with-matching-audio"), QStringLiteral("yes")},
        {QStringLiteral("osc"), QStringLiteral("no")},
        {QStringLiteral("osd-level"), QStringLiteral("0")},
        {QStringLiteral("sub-ass"), QStringLiteral("no")},
        {QStringLiteral("sub-visibility"), QStringLiteral("no")},
        {QStringLiteral("secondary-sub-visibility"), QStringLiteral("no")},
        // The volume scale runs to 200 %.
        {QStringLiteral("volume-max"), QStringLiteral("200")},
        {QStringLiteral("ytdl"), QStringLiteral("no")},
        {QStringLiteral("load-scripts"), QStringLiteral("no")},
        {QStringLiteral("config"), QStringLiteral("no")},
        {QStringLiteral("input-default-bindings"), QStringLiteral("no")},
        {QStringLiteral("terminal"), QStringLiteral("no")},
    };
    // With an empty folder the option is left out, and the core uses its own default place.
    if (!cacheDir.isEmpty())
        options.append({QStringLiteral("cache-dir"), cacheDir});
    return options;
}

namespace {

// The text before the first "://", or none for a plain path.
std::optional<QString> schemeOf(const QString& url) {
    // Only "://" counts: "file:/a.mkv" has no scheme and is treated as a plain path, while "://a"
    // has an empty scheme, which is not the same as none.
    const qsizetype at = url.indexOf(QLatin1String("://"));
    if (at < 0)
        return std::nullopt;
    return url.left(at);
}

}  // namespace

bool isFilePath(const QString& url) {
    const std::optional<QString> scheme = schemeOf(url);
    return !scheme || scheme->compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

QString demuxerFormatOptions(const QString& url) {
    return QString::fromLatin1(isFilePath(url) ? kLocalFormatOptions : kNetworkFormatOptions);
}

QString engineTarget(const QString& url) {
    if (schemeOf(url) || url.isEmpty())
        return url;
    return QFileInfo(url).absoluteFilePath();
}

QString headerFieldsValue(const QList<std::pair<QString, QString>>& headers) {
    QStringList fields;
    for (const auto& [name, value] : headers) {
        QString field = name + QStringLiteral(": ") + value;
        // Backslashes go first. "A: x,y" becomes "A: x\,y"; in the other order the backslash just
        // added would be doubled to "A: x\\,y", and the comma would split the field again.
        field.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        field.replace(QLatin1Char(','), QLatin1String("\\,"));
        fields.append(field);
    }
    return fields.join(QLatin1Char(','));
}

}  // namespace engine_options
