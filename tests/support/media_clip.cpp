/*
 * Builds an ffmpeg command line for a generated clip and runs it to the end. make() picks a lavfi
 * picture source, adds optional tones and subtitle files as further inputs, and collects the
 * stream maps and codec options in lists of their own until all inputs are named. The subtitle
 * files exist only while ffmpeg runs.
 */
#include "media_clip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace media_clip {

namespace {

// Six hex digits padded with zeros, so 0x0000FF becomes "0x0000ff" and not "0xff".
QString colour(unsigned rgb) {
    return QStringLiteral("0x%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

// Writes two SubRip cues, 0.5 to 3 s and 3.5 to 6 s, with nothing shown in the half second
// between; false when the file cannot be opened.
bool writeSubtitles(const QString& path, const QString& first, const QString& second) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("1\n00:00:00,500 --> 00:00:03,000\n%1\n\n"
                              "2\n00:00:03,500 --> 00:00:06,000\n%2\n")
                   .arg(first, second)
                   .toUtf8());
    return true;
}

}  // namespace

QString ffmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// `error` is written on failure only and must not be null.
bool make(const QString& path, const Spec& spec, QString* error) {
    const QString program = ffmpeg();
    if (program.isEmpty()) {
        *error = QStringLiteral("ffmpeg is not installed (scripts/setup-deps installs it)");
        return false;
    }
    const QString seconds = QString::number(spec.seconds);
    const QString size = QStringLiteral("%1x%2").arg(spec.size.width()).arg(spec.size.height());
    // With -y an existing clip at `path` is overwritten without a question; the log level leaves
    // only complaints to be reported.
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-y")};
    if (spec.picture == Picture::testPattern) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc=duration=%1:size=%2:rate=%3")
                    .arg(seconds, size)
                    .arg(spec.fps);
    } else {
        // Halves are whole numbers: 320x240 gives quarters of 160x120, while an odd width or
        // height comes out one pixel smaller than asked.
        const QString quarter =
            QStringLiteral("%1x%2").arg(spec.size.width() / 2).arg(spec.size.height() / 2);
        QStringList sources;
        // Each source is labelled q0 to q3 in reading order, which the stacking below relies on:
        // q0 and q1 form the top row, q2 and q3 the bottom one.
        for (int i = 0; i < 4; ++i)
            sources << QStringLiteral("color=c=%1:s=%2:d=%3:r=%4[q%5]")
                           .arg(colour(kQuarterColours[i]), quarter, seconds)
                           .arg(spec.fps)
                           .arg(i);
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << sources.join(QLatin1Char(';')) + QStringLiteral(
                                                     ";[q0][q1]hstack[top];[q2][q3]hstack[bottom];"
                                                     "[top][bottom]vstack");
    }
    const QString dir = QFileInfo(path).absolutePath();
    // The subtitles are written here before ffmpeg starts, so the directory has to exist by now.
    QDir().mkpath(dir);
    // Only the last extension is dropped: "a.b.mkv" gives "a.b.eng.srt". A file already there
    // under that name is overwritten and later removed.
    const QString english = QDir(dir).filePath(QFileInfo(path).completeBaseName() + ".eng.srt");
    const QString japanese = QDir(dir).filePath(QFileInfo(path).completeBaseName() + ".jpn.srt");
    QStringList maps{QStringLiteral("-map"), QStringLiteral("0:v")};
    QStringList codecs;
    // Input 0 is the picture. With audio the tones are inputs 1 and 2 and the subtitles 3 and 4;
    // without it the subtitles are 1 and 2.
    int input = 1;
    if (spec.audio) {
        for (const char* frequency : {"440", "660"}) {
            args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                 << QStringLiteral("sine=frequency=%1:duration=%2")
                        .arg(QLatin1String(frequency), seconds);
            maps << QStringLiteral("-map") << QString::number(input++) + QStringLiteral(":a");
        }
        // The metadata indexes count output audio tracks in map order, so the 440 Hz tone is "eng"
        // and the 660 Hz one "jpn".
        codecs << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
               << QStringLiteral("64k") << QStringLiteral("-metadata:s:a:0")
               << QStringLiteral("language=eng") << QStringLiteral("-metadata:s:a:1")
               << QStringLiteral("language=jpn");
    }
    if (spec.subtitles) {
        if (!writeSubtitles(english, QStringLiteral("Hello"), QStringLiteral("Goodbye")) ||
            !writeSubtitles(japanese, QStringLiteral("こんにちは"), QStringLiteral("さようなら"))) {
            *error = QStringLiteral("cannot write the subtitles beside ") + path;
            return false;
        }
        for (const QString& file : {english, japanese}) {
            args << QStringLiteral("-i") << file;
            maps << QStringLiteral("-map") << QString::number(input++) + QStringLiteral(":s");
        }
        codecs << QStringLiteral("-c:s") << QStringLiteral("srt")
               << QStringLiteral("-metadata:s:s:0") << QStringLiteral("language=eng")
               << QStringLiteral("-metadata:s:s:1") << QStringLiteral("language=jpn");
    }
    // ffmpeg applies options to the next file named, so maps and codecs must follow the last input
    // and precede the output path.
    args << maps << codecs;
    // A key frame every second keeps seeks quick.
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-q:v")
         << QStringLiteral("4") << QStringLiteral("-g") << QString::number(spec.fps)
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << path;

    QProcess process;
    // ffmpeg complains on standard error; merging the channels lets readAll() pick that up for
    // `error`.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // A run that takes over two minutes, crashes or exits with a code other than 0 counts as
    // failed.
    const bool made = process.waitForFinished(120000) &&
                      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Left beside the clip, a player would load them as external subtitles.
    QFile::remove(english);
    QFile::remove(japanese);
    if (!made) {
        *error = QStringLiteral("ffmpeg failed: ") + QString::fromUtf8(process.readAll());
        return false;
    }
    return true;
}

}  // namespace media_clip
