#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/domain/playback_info.h"
#include "core/foundation/date_time.h"

namespace domain::jsonio {

// Compact JSON text written straight from the records, without building a
// tree first. The text is the one nlohmann's ordered_json dump() gives for the
// same members in the same order (its escapes, its number forms: 1.0, 1e+20,
// -0.0, null for a non-finite number), so the cache keeps the bytes it always
// had. Keys are the records' own ASCII names and are written as given.
class JsonTextWriter {
public:
    explicit JsonTextWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's name; its value follows.
    void key(std::string_view name);

    void value(const QString& text);
    // A text known to need no escapes (the records' own names of kinds).
    void value(QLatin1StringView plain);
    void value(int64_t number);
    void value(double number);
    void value(bool flag);
    void value(const ZirvDateTime& date);  // ISO 8601 as ZirvDateTime::toIso8601 writes it
    void value(const QStringList& texts);
    // A text map as an object; a name that occurs twice keeps its first place
    // and its last value, as assigning members one by one does.
    void value(const TextMap& map);
    void null();

    // A member written only when the value is set.
    template <typename T>
    void optional(std::string_view name, const std::optional<T>& v) {
        if (v) {
            key(name);
            value(*v);
        }
    }

    QString take() { return std::move(_out); }

private:
    void separate();
    void raw(std::string_view ascii);
    void text(QStringView text);
    void memberName(const QString& name);

    QString _out;
    bool _comma = false;
};

// The written forms of the playback records, for the records that hold them.
void writeMediaStream(JsonTextWriter& w, const MediaStream& s);
void writeMediaSource(JsonTextWriter& w, const MediaSource& s);

}  // namespace domain::jsonio
