#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "fake_emby_server.h"

// Serving media bytes the way a real server serves a static stream: the
// whole file with "Accept-Ranges: bytes", or the range a "Range: bytes=a-b"
// header asks for as 206 with "Content-Range" (416 for one past the end).
namespace fake_stream {

// The reply to `request` for `bytes`.
FakeReply rangeReply(const QByteArray& bytes, const QByteArray& contentType,
                     const RecordedRequest& request);

// What a test sets and reads of a served file.
struct StreamControl {
    // Every reply breaks off at a quarter of the file's bytes: its headers
    // promise what was asked, the bytes stop there and the connection closes
    // (a request that starts beyond it gets no byte at all).
    bool cutAtQuarter = false;
    // With cutAtQuarter: only the first this many opens of the file (a
    // request from its first byte begins one) and the requests after them
    // are cut; later opens get the whole file. Negative: all of them.
    int cutOpens = -1;
    // A reply that starts before a quarter of the file's bytes sends them up
    // to there and then holds the connection open without sending more (the
    // player runs dry and buffers); so does one that starts just after it (a
    // reconnect); one from well beyond it (an index at the end) is whole.
    bool stallAtQuarter = false;
    // The first byte each request asked for (0 without a range), in order.
    QList<qint64> starts;
    // The file's size.
    qint64 size = 0;
};

// GET `pathPattern` answers with the file's bytes (read once, now).
std::shared_ptr<StreamControl> serveFile(FakeEmbyServer& server, const QString& pathPattern,
                                         const QString& filePath, const QByteArray& contentType);

// The item stream of every item, "/emby/Videos/{itemId}/stream", is the file.
std::shared_ptr<StreamControl> serveStaticStream(
    FakeEmbyServer& server, const QString& filePath,
    const QByteArray& contentType = "video/x-matroska");

}  // namespace fake_stream
