#pragma once

#include <QByteArray>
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

// GET `pathPattern` answers with the file's bytes (read once, now).
void serveFile(FakeEmbyServer& server, const QString& pathPattern, const QString& filePath,
               const QByteArray& contentType);

// The item stream of every item, "/emby/Videos/{itemId}/stream", is the file.
void serveStaticStream(FakeEmbyServer& server, const QString& filePath,
                       const QByteArray& contentType = "video/x-matroska");

}  // namespace fake_stream
