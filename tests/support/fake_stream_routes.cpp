#include "fake_stream_routes.h"

#include <QFile>
#include <algorithm>
#include <optional>

namespace fake_stream {

namespace {

struct Range {
    qint64 first = 0;
    qint64 last = 0;
};

// One range of "bytes=a-b", "bytes=a-" or "bytes=-n"; none for no header or
// a form this server does not take (several ranges: the whole file).
std::optional<Range> askedRange(const RecordedRequest& request, qint64 size, bool* unsatisfiable) {
    *unsatisfiable = false;
    const std::optional<QByteArray> header = request.header("Range");
    if (!header || !header->startsWith("bytes=") || header->contains(','))
        return std::nullopt;
    const QByteArray spec = header->mid(6).trimmed();
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();
    bool ok = true;
    Range range;
    if (from.isEmpty()) {
        const qint64 suffix = to.toLongLong(&ok);
        if (!ok || suffix <= 0)
            return std::nullopt;
        range.first = std::max<qint64>(0, size - suffix);
        range.last = size - 1;
    } else {
        range.first = from.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        range.last = to.isEmpty() ? size - 1 : std::min(size - 1, to.toLongLong(&ok));
        if (!ok)
            return std::nullopt;
    }
    if (range.first >= size || range.last < range.first) {
        *unsatisfiable = true;
        return std::nullopt;
    }
    return range;
}

}  // namespace

FakeReply rangeReply(const QByteArray& bytes, const QByteArray& contentType,
                     const RecordedRequest& request) {
    const qint64 size = bytes.size();
    bool unsatisfiable = false;
    const std::optional<Range> range = askedRange(request, size, &unsatisfiable);
    if (unsatisfiable) {
        return FakeReply::empty(416).withHeader("Content-Range",
                                                "bytes */" + QByteArray::number(size));
    }
    if (!range)
        return FakeReply::raw(200, bytes, contentType).withHeader("Accept-Ranges", "bytes");
    return FakeReply::raw(206, bytes.mid(range->first, range->last - range->first + 1), contentType)
        .withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range", "bytes " + QByteArray::number(range->first) + '-' +
                                         QByteArray::number(range->last) + '/' +
                                         QByteArray::number(size));
}

// With stallAtQuarter, how far past the quarter a request (the player's
// reconnect) still gets nothing; one from further on (an index at the end of
// the file) is answered.
constexpr qint64 kStallReach = 256 * 1024;

std::shared_ptr<StreamControl> serveFile(FakeEmbyServer& server, const QString& pathPattern,
                                         const QString& filePath, const QByteArray& contentType) {
    QFile file(filePath);
    const auto bytes = std::make_shared<QByteArray>(file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                   : QByteArray());
    auto control = std::make_shared<StreamControl>();
    control->size = bytes->size();
    server.on("GET", pathPattern)
        .handle([bytes, contentType, control](const RecordedRequest& request) {
            bool unsatisfiable = false;
            const std::optional<Range> range = askedRange(request, bytes->size(), &unsatisfiable);
            const qint64 first = range ? range->first : 0;
            control->starts.append(first);
            const auto opens = std::count(control->starts.begin(), control->starts.end(), 0);
            const bool cut =
                control->cutAtQuarter && (control->cutOpens < 0 || opens <= control->cutOpens);
            FakeReply reply = rangeReply(*bytes, contentType, request);
            if (cut && reply.status < 300)
                reply.withBodyCutAt(std::max<qint64>(0, bytes->size() / 4 - first));
            else if (control->stallAtQuarter && reply.status < 300 &&
                     first < bytes->size() / 4 + kStallReach)
                reply.withBodyHeldAt(std::max<qint64>(0, bytes->size() / 4 - first));
            return reply;
        });
    return control;
}

std::shared_ptr<StreamControl> serveStaticStream(FakeEmbyServer& server, const QString& filePath,
                                                 const QByteArray& contentType) {
    return serveFile(server, QStringLiteral("/emby/Videos/{itemId}/stream"), filePath, contentType);
}

}  // namespace fake_stream
