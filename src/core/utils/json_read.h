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

// The element under key; nothing for a missing key or null, which every read
// here treats alike.
std::optional<Element> present(Object o, std::string_view key);

// The member names a record reads, hashed into a table when the program is
// built, so that a reader visits an object's members once and finds each
// name's field with one probe instead of a search per key. The hash is chosen
// at build time so that no two names share a bucket: a lookup is one bucket
// and one compare. Field i is the i-th name; with lower camel twins, the twin
// of field i ("mediaSources" for "MediaSources") has slot N + i.
template <size_t N, bool LowerTwins = false>
class KeyTable {
public:
    static constexpr size_t kFields = N;
    static constexpr size_t kSlots = LowerTwins ? 2 * N : N;

    consteval explicit KeyTable(const char* const (&keys)[N]) {
        for (size_t f = 0; f < N; ++f) {
            add(keys[f], int16_t(f), false);
            if constexpr (LowerTwins)
                add(keys[f], int16_t(N + f), true);
        }
        for (size_t i = 0; i < _count; ++i) {
            for (size_t j = i + 1; j < _count; ++j) {
                if (_names[i].size == _names[j].size &&
                    std::string_view(_names[i].text, _names[i].size) ==
                        std::string_view(_names[j].text, _names[j].size))
                    throw "member name listed twice in a KeyTable";
            }
        }
        for (uint64_t seed = 0;; ++seed) {
            if (seed > 20000)
                throw "no collision-free hash for these member names";
            if (place(seed))
                break;
        }
    }

    // The slot of a member name, -1 for a name the record does not read.
    [[gnu::always_inline]] int slotOf(std::string_view name) const noexcept {
        const size_t n = name.size();
        if (n == 0 || n > kMaxKey)
            return -1;
        const int16_t i = _buckets[bucket(_seed, name.data(), n)];
        if (i < 0)
            return -1;
        const Name& k = _names[size_t(i)];
        return k.size == n && sameBytes(k.text, name.data(), n) ? k.slot : -1;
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
    static constexpr size_t kBucketBits = std::bit_width(kSlots * 8 - 1);
    static constexpr size_t kBuckets = size_t(1) << kBucketBits;

    struct Name {
        char text[kMaxKey + 1] = {};
        size_t size = 0;
        int16_t slot = -1;
    };

    static uint64_t load(const char* p, size_t bytes) noexcept {
        uint64_t w = 0;
        std::memcpy(&w, p, bytes);
        return w;
    }
    // `kept` is a table name (32 bytes, zero padded); `p` has exactly n bytes.
    static bool sameBytes(const char* kept, const char* p, size_t n) noexcept {
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8) {
                if (load(kept + i, 8) != load(p + i, 8))
                    return false;
            }
            return load(kept + n - 8, 8) == load(p + n - 8, 8);
        }
        if (n >= 4)
            return load(kept, 4) == load(p, 4) && load(kept + n - 4, 4) == load(p + n - 4, 4);
        for (size_t i = 0; i < n; ++i) {
            if (kept[i] != p[i])
                return false;
        }
        return true;
    }

    // Length and four characters, enough to tell a record's names apart.
    static constexpr size_t bucket(uint64_t seed, const char* s, size_t n) noexcept {
        const uint64_t key = uint64_t(n) | uint64_t(uint8_t(s[0])) << 8 |
                             uint64_t(uint8_t(s[n > 1 ? 1 : 0])) << 16 |
                             uint64_t(uint8_t(s[n / 2])) << 24 | uint64_t(uint8_t(s[n - 1])) << 32;
        uint64_t x = key * (0x9E3779B97F4A7C15ull + 2 * seed);
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        return size_t(x >> (64 - kBucketBits));
    }

    consteval bool place(uint64_t seed) {
        for (int16_t& b : _buckets)
            b = -1;
        for (size_t i = 0; i < _count; ++i) {
            const size_t b = bucket(seed, _names[i].text, _names[i].size);
            if (_buckets[b] >= 0)
                return false;
            _buckets[b] = int16_t(i);
        }
        _seed = seed;
        return true;
    }

    consteval void add(const char* key, int16_t slot, bool lowerTwin) {
        Name name;
        while (key[name.size] != 0) {
            if (name.size == kMaxKey)
                throw "member name too long for a KeyTable";
            name.text[name.size] = key[name.size];
            ++name.size;
        }
        if (name.size == 0)
            throw "empty member name in a KeyTable";
        name.slot = slot;
        if (!lowerTwin) {
            _keyOfField[size_t(slot)] = name;
        } else {
            // A name that is already lower camel has no twin.
            if (name.text[0] < 'A' || name.text[0] > 'Z')
                return;
            name.text[0] = char(name.text[0] - 'A' + 'a');
        }
        _names[_count] = name;
        ++_count;
    }

    std::array<Name, kSlots> _names{};
    std::array<Name, N> _keyOfField{};
    std::array<int16_t, kBuckets> _buckets{};
    size_t _count = 0;
    uint64_t _seed = 0;
};

// The members of one object that a KeyTable names, taken in one pass over the
// object; as for a lookup by key, the first member of a name counts.
template <typename Table>
class Members {
public:
    Members(Object o, const Table& table) noexcept {
        for (auto field : o) {
            const int slot = table.slotOf(field.key);
            if (slot >= 0 && !seen(size_t(slot))) {
                _seen[size_t(slot) / 64] |= uint64_t(1) << (size_t(slot) % 64);
                std::construct_at(&_values[size_t(slot)], field.value);
            }
        }
    }

    // The member in a slot; nothing when it is missing or null.
    std::optional<Element> operator[](size_t slot) const noexcept {
        if (!seen(slot) || _values[slot].is_null())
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
    bool seen(size_t slot) const noexcept { return (_seen[slot / 64] >> (slot % 64)) & 1; }

    // Only slots marked seen are ever read, so nothing is built for the others.
    union {
        Element _values[Table::kSlots];
    };
    std::array<uint64_t, (Table::kSlots + 63) / 64> _seen{};
};

// A long item list repeats the same short texts in every record: stream codecs
// and languages, person types, genres, containers. While a pool is active on
// a thread, such a text is converted once and shared by every record that
// holds it, which saves an allocation and a free for each. Texts are pooled
// only where a reader asks for it.
class TextPool {
public:
    QString text(std::string_view utf8) {
        if (utf8.size() > kMaxBytes || _entries.empty())
            return added(utf8);
        const uint64_t h = hash(utf8.data(), utf8.size());
        const size_t mask = _entries.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const Entry& e = _entries[i];
            if (!e.used)
                return added(utf8);
            if (e.hash == h && e.size == utf8.size() && sameBytes(e.bytes, utf8.data(), utf8.size()))
                return e.text;
        }
    }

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

    static uint64_t load8(const char* p) noexcept {
        uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    static uint64_t load4(const char* p) noexcept {
        uint32_t w;
        std::memcpy(&w, p, 4);
        return w;
    }
    // The texts are short: at most four word reads, overlapping at the ends.
    static uint64_t hash(const char* p, size_t n) noexcept {
        uint64_t a = 0;
        uint64_t b = 0;
        if (n >= 16) {
            a = load8(p) ^ load8(p + n - 16);
            b = load8(p + 8) ^ load8(p + n - 8);
        } else if (n >= 8) {
            a = load8(p);
            b = load8(p + n - 8);
        } else if (n >= 4) {
            a = load4(p);
            b = load4(p + n - 4);
        } else if (n > 0) {
            a = uint8_t(p[0]) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
        }
        const uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * (b ^ 0xC4CEB9FE1A85EC53ull ^ n);
        return h ^ (h >> 29);
    }
    // `kept` is an entry's copy (32 bytes); `p` has exactly n bytes, n at most 32.
    static bool sameBytes(const char* kept, const char* p, size_t n) noexcept {
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8) {
                if (load8(kept + i) != load8(p + i))
                    return false;
            }
            return load8(kept + n - 8) == load8(p + n - 8);
        }
        if (n >= 4)
            return load4(kept) == load4(p) && load4(kept + n - 4) == load4(p + n - 4);
        for (size_t i = 0; i < n; ++i) {
            if (kept[i] != p[i])
                return false;
        }
        return true;
    }

    // A text not kept yet: kept now unless too long or the pool is full.
    QString added(std::string_view utf8);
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

namespace detail {
extern thread_local TextPool* activePool;
}

// The text through the active pool, or a fresh copy when there is none.
inline QString pooledText(std::string_view utf8) {
    if (TextPool* pool = detail::activePool)
        return pool->text(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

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

    // A body parsed by a parser borrowed from a small process-wide cache: the
    // buffers of a parser (and its padded copy of the body) are reused by the
    // next body instead of being allocated and touched afresh, which for a
    // large reply cost more than the parse itself. The parser goes back when
    // this dies. A parser grown by a large body is kept only until a small
    // body has used it, so a one-off large reply leaves no large buffers behind.
    class ParsedBody {
    public:
        // Throws JsonParseError for a body that is not JSON.
        explicit ParsedBody(const QByteArray& body);
        ~ParsedBody();
        ParsedBody(const ParsedBody&) = delete;
        ParsedBody& operator=(const ParsedBody&) = delete;
        json::Element root() const { return _root; }

    private:
        std::unique_ptr<simdjson::dom::parser> _parser;
        size_t _size = 0;
        json::Element _root;
    };
};

template <typename Reader>
std::invoke_result_t<Reader&, json::Element> JsonRead::parse(const QByteArray& body,
                                                             Reader&& reader) {
    const ParsedBody parsed(body);
    return reader(parsed.root());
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
