#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// Cuts one output stream of a child process into lines as its bytes arrive:
// UTF-8 with malformed sequences replaced (a character split between two
// reads is kept whole); a line ends at a line feed, a carriage return and line
// feed, or a lone carriage return.
class ChildOutputLines {
public:
    // The lines the bytes completed.
    QStringList feed(const QByteArray& bytes);
    // The unterminated rest, when the stream has ended.
    QStringList finish();

private:
    QStringDecoder _decoder{QStringDecoder::Utf8};
    QString _partial;
    bool _afterCarriageReturn = false;
};

// Hands one line of a child's output on: without colour codes and trailing
// blanks, into this process's log (AppLogger::writeRawLine masks it again,
// whatever the child did); a message line for the host channel goes to
// "zirv.player/host" instead. A blank line is dropped.
void forwardChildOutputLine(const QString& line);
