/*
 * Cuts a child's output into lines, and separately cleans one line and hands it to the host
 * channel or the log. The unfinished line and the carriage-return flag survive between feed calls,
 * so a line may span several reads.
 */
#include "features/player/launch/player_log_forwarder.h"

#include <utility>

#include "core/logging/app_logger.h"
#include "features/player/launch/player_launcher.h"
#include "platform/host_channel.h"

QStringList ChildOutputLines::feed(const QByteArray& bytes) {
    QStringList lines;
    const QString text = _decoder.decode(bytes);
    for (const QChar c : text) {
        if (c == u'\n') {
            // The carriage return already ended this line, so "50%\r\n" gives one line, even when
            // the line feed comes with the next read.
            if (!_afterCarriageReturn)
                lines.append(std::exchange(_partial, QString()));
            _afterCarriageReturn = false;
        } else if (c == u'\r') {
            lines.append(std::exchange(_partial, QString()));
            _afterCarriageReturn = true;
        } else {
            _partial += c;
            _afterCarriageReturn = false;
        }
    }
    return lines;
}

QStringList ChildOutputLines::finish() {
    QStringList lines;
    if (!_partial.isEmpty())
        lines.append(std::exchange(_partial, QString()));
    _afterCarriageReturn = false;
    return lines;
}

void forwardChildOutputLine(const QString& line) {
    // Codes go first: blanks ahead of a closing colour code are trailing only once it is gone.
    // Leading blanks stay.
    QString text = PlayerLauncher::stripAnsiCodes(line);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    if (text.isEmpty())
        return;
    if (PlayerLauncher::dispatchHostMessageLine(text))
        return;
    AppLogger::writeRawLine(text);
}
