#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <simdjson.h>

// Typed reads from a parsed JSON object. Nothing converts: a present value of
// another JSON type throws JsonTypeError; a missing key and null read alike.
// Holds no QObject, so replies can be read on a worker thread.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A body that is not JSON at all.
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;
using Element = simdjson::dom::element;
using Number = std::variant<int64_t, double>;

// The member names a record reads, hashed into a table when the program is
// built, so that a reader visits an object's members once and finds each
// name's field with one probe instead of a search per key. Field i is the i-th
// name; with lower camel twins, the twin of field i ("mediaSources" for
// "MediaSources") has slot N + i.
template <size_t N, bool LowerTwins = false>
class KeyTable {
public:
    static constexpr size_t kFields = N;
    static constexpr size_t kSlots = LowerTwins ? 2 * N : N;

    consteval explicit KeyTable(const char* const (&keys)[N]) {
        for (int16_t& b : _buckets)
            b = -1;
        for (size_t f = 0; f < N; ++f) {
            add(keys[f], int16_t(f), false);
            if constexpr (LowerTwins)
                add(keys[f], int16_t(N + f), true);
        }
    }

    // The slot of a member name, -1 for a name the record does not read.
    int slotOf(std::string_view name) const noexcept {
        if (name.empty() || name.size() > kMaxKey)
            return -1;
        for (size_t b = hash(name.data(), name.size()) & (kBuckets - 1);; b = (b + 1) & (kBuckets - 1)) {
            const int16_t n = _buckets[b];
            if (n < 0)
                return -1;
            const Name& k = _names[size_t(n)];
            if (k.size == name.size() && sameBytes(k.text, name.data(), name.size()))
                return k.slot;
        }
    }
    // The field of a name, for readers to name their fields at compile time.
    consteval size_t field(std::string_view name) const {
        for (size_t f = 0; f < N; ++f) {
            if (std::string_view(_keyOfField[f].text, _keyOfField[f].size) == name)
                return f;
        }
        throw "not a member name of this KeyTable";
    }
    // The name of a field (its PascalCase form), for error texts.
    std::string_view key(size_t field) const noexcept {
        return std::string_view(_keyOfField[field].text, _keyOfField[field].size);
    }

private:
    static constexpr size_t kMaxKey = 31;
    static constexpr size_t kBuckets = std::bit_ceil(kSlots * 4);

    struct Name {
        char text[kMaxKey + 1] = {};
        size_t size = 0;
        int16_t slot = -1;
    };

    // Names are short: word compares inline beat a call to memcmp.
    static bool sameBytes(const char* a, const char* b, size_t n) noexcept {
        for (; n >= 8; a += 8, b += 8, n -= 8) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                return false;
        }
        for (; n > 0; ++a, ++b, --n) {
            if (*a != *b)
                return false;
        }
        return true;
    }

    // Cheap on the short, distinct names of a record: length and three characters.
    static constexpr uint32_t hash(const char* s, size_t n) noexcept {
        uint32_t h = uint32_t(n) * 0x9E3779B1u;
        h ^= uint32_t(uint8_t(s[0]));
        h ^= uint32_t(uint8_t(s[n - 1])) << 8;
        h ^= uint32_t(uint8_t(s[n / 2])) << 16;
        h *= 0x85EBCA77u;
        return h ^ (h >> 15);
    }

    consteval void add(const char* key, int16_t slot, bool lowerTwin) {
        Name name;
        while (key[name.size] != 0) {
            if (name.size == kMaxKey)
                throw "member name too long for a KeyTable";
            name.text[name.size] = key[name.size];
            ++name.size;
        }
        name.slot = slot;
        if (!lowerTwin) {
            _keyOfField[size_t(slot)] = name;
        } else {
            // A name that is already lower camel has no twin.
            if (name.size == 0 || name.text[0] < 'A' || name.text[0] > 'Z')
                return;
            name.text[0] = char(name.text[0] - 'A' + 'a');
        }
        size_t b = hash(name.text, name.size) & (kBuckets - 1);
        while (_buckets[b] >= 0) {
            const Name& other = _names[size_t(_buckets[b])];
            if (other.size == name.size && std::string_view(other.text, other.size) ==
                                               std::string_view(name.text, name.size))
                throw "member name listed twice in a KeyTable";
            b = (b + 1) & (kBuckets - 1);
        }
        _names[_count] = name;
        _buckets[b] = int16_t(_count);
        ++_count;
    }

    std::array<Name, kSlots> _names{};
    std::array<Name, N> _keyOfField{};
    std::array<int16_t, kBuckets> _buckets{};
    size_t _count = 0;
};

// The members of one object that a KeyTable names, taken in one pass over the
// object; as for a lookup by key, the first member of a name counts.
template <typename Table>
class Members {
public:
    Members(Object o, const Table& table) noexcept {
        for (auto field : o) {
            const int slot = table.slotOf(field.key);
            if (slot >= 0 && !_seen[size_t(slot)]) {
                _seen[size_t(slot)] = true;
                std::construct_at(&_values[size_t(slot)], field.value);
            }
        }
    }

    // The member in a slot; nothing when it is missing or null.
    std::optional<Element> operator[](size_t slot) const noexcept {
        if (!_seen[slot] || _values[slot].is_null())
            return std::nullopt;
        return _values[slot];
    }
    // PascalCase unless missing or null, then the lower camel twin.
    std::optional<Element> camel(size_t field) const noexcept {
        if (auto e = (*this)[field])
            return e;
        return (*this)[Table::kFields + field];
    }
    // Only the lower camel twin.
    std::optional<Element> lower(size_t field) const noexcept {
        return (*this)[Table::kFields + field];
    }

private:
    // Only slots marked seen are ever read, so nothing is built for the others.
    union {
        Element _values[Table::kSlots];
    };
    std::array<bool, Table::kSlots> _seen{};
};

// A long item list repeats the same short texts in every record: stream codecs
// and languages, person types, genres, containers. While a pool is active on
// a thread, such a text is converted once and shared by every record that
// holds it, which saves an allocation and a free for each. Texts are pooled
// only where a reader asks for it.
class TextPool {
public:
    QString text(std::string_view utf8);

private:
    static constexpr size_t kMaxBytes = 32;
    static constexpr size_t kMaxEntries = 4096;
    struct Entry {
        QString text;
        uint64_t hash = 0;
        uint8_t size = 0;
        bool used = false;
        char bytes[kMaxBytes];
    };
    void grow();
    std::vector<Entry> _entries;
    size_t _used = 0;
};

// Activates a pool on this thread for its lifetime; nested scopes share the
// outermost one. The list readers open one for each reply.
class TextPoolScope {
public:
    TextPoolScope();
    ~TextPoolScope();
    TextPoolScope(const TextPoolScope&) = delete;
    TextPoolScope& operator=(const TextPoolScope&) = delete;

private:
    bool _outermost;
    TextPool _pool;
};

// The text through the active pool, or a fresh copy when there is none.
QString pooledText(std::string_view utf8);

template <size_t N>
consteval KeyTable<N> keyTable(const char* const (&keys)[N]) {
    return KeyTable<N>(keys);
}
// For records that take each key in PascalCase and, failing that, in lower camel case.
template <size_t N>
consteval KeyTable<N, true> keyTableWithLowerCamel(const char* const (&keys)[N]) {
    return KeyTable<N, true>(keys);
}

}  // namespace json

struct JsonRead {
    static std::optional<QString> s(json::Object o, std::string_view key);
    static QString sOrEmpty(json::Object o, std::string_view key);
    static std::optional<int64_t> i(json::Object o, std::string_view key);
    static int64_t iOrZero(json::Object o, std::string_view key);
    static std::optional<bool> b(json::Object o, std::string_view key);
    static bool bFalse(json::Object o, std::string_view key);
    static std::optional<json::Number> n(json::Object o, std::string_view key);
    static std::optional<json::Object> m(json::Object o, std::string_view key);
    static json::Object mOrEmpty(json::Object o, std::string_view key);
    static std::optional<json::Array> l(json::Object o, std::string_view key);
    static json::Array lOrEmpty(json::Object o, std::string_view key);

    // The checked integer read on a value already found, for readers that look
    // members up their own way; `key` names the value in the error. Null gives
    // nothing; another kind of value, and an integer beyond the signed 64-bit
    // range, throw JsonTypeError.
    static std::optional<int64_t> integer(json::Element e, std::string_view key);
    // Its lenient twin: the value when it is an integer within that range,
    // nothing for anything else (a too-large integer included).
    static std::optional<int64_t> lenientInteger(json::Element e);
    // The other checked reads on a value already found, raising the same
    // errors as the reads by key (null gives nothing).
    static std::optional<QString> text(std::optional<json::Element> e, std::string_view key);
    // text() through the active TextPool.
    static std::optional<QString> pooledText(std::optional<json::Element> e,
                                             std::string_view key);
    static std::optional<int64_t> integer(std::optional<json::Element> e, std::string_view key);
    static std::optional<bool> boolean(std::optional<json::Element> e, std::string_view key);
    static std::optional<json::Number> number(std::optional<json::Element> e,
                                              std::string_view key);
    static std::optional<json::Object> object(std::optional<json::Element> e,
                                              std::string_view key);
    static std::optional<json::Array> array(std::optional<json::Element> e, std::string_view key);

    // An empty object or list owned by the calling thread.
    static json::Object emptyObject();
    static json::Array emptyArray();
    // "Map", "List", "String", "int", "double", "bool" or "Null".
    static QString typeName(json::Element e);
    // The element as compact JSON text.
    static QByteArray toJson(json::Element e);

    // Parses body on a worker thread and runs reader(root) there, so a long
    // item list never stalls a frame. The parser and the padded copy of the
    // body live until the reader returns, so the reader may keep nothing of
    // the document beyond its return value. Exceptions of the reader, and
    // JsonParseError for a body that is not JSON, are raised to the awaiting
    // caller. Small bodies are read at once on the caller's thread.
    template <typename Reader>
    static QCoro::Task<std::invoke_result_t<Reader&, json::Element>> parseInBackground(
        QByteArray body, Reader reader);

    // Parses and reads on the calling thread.
    template <typename Reader>
    static std::invoke_result_t<Reader&, json::Element> parse(const QByteArray& body,
                                                              Reader&& reader);

    // Bodies up to this size are not worth a thread hop.
    static constexpr qsizetype kInlineParseLimit = 64 * 1024;
};

template <typename Reader>
std::invoke_result_t<Reader&, json::Element> JsonRead::parse(const QByteArray& body,
                                                             Reader&& reader) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(body.constData(), size_t(body.size()));
    json::Element root;
    if (auto error = parser.parse(padded).get(root)) {
        throw JsonParseError(std::string("invalid JSON: ") + simdjson::error_message(error));
    }
    return reader(root);
}

template <typename Reader>
QCoro::Task<std::invoke_result_t<Reader&, json::Element>> JsonRead::parseInBackground(
    QByteArray body, Reader reader) {
    using R = std::invoke_result_t<Reader&, json::Element>;
    static_assert(!std::is_void_v<R>, "the reader returns what it read");
    if (body.size() <= kInlineParseLimit)
        co_return parse(body, reader);

    // QtConcurrent only carries QException across threads, so the outcome
    // travels as a value and is raised again here. The body and the reader
    // move into the job so they outlive it whatever happens to this frame.
    struct Outcome {
        std::optional<R> value;
        std::exception_ptr error;
    };
    auto job = [body = std::move(body), reader = std::move(reader)]() mutable {
        auto o = std::make_shared<Outcome>();
        try {
            o->value.emplace(parse(body, reader));
        } catch (...) {
            o->error = std::current_exception();
        }
        return o;
    };
    std::shared_ptr<Outcome> outcome = co_await QtConcurrent::run(std::move(job));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}
