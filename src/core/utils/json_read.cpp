/*
 * Reads members of parsed JSON as Qt and C++ values, and builds their strings with few
 * allocations. A read by key goes through present(), which folds a missing member and a null into
 * nothing, then to a typed reader that throws JsonTypeError for a value of another kind.
 * ParsedBody borrows a parser from a shared cache; elements point into that parser, so they hold
 * only while the ParsedBody lives. Inside a TextPoolScope the thread has an active TextPool, which
 * shares repeated texts, blocks and lists up to set limits and places characters in TextArena
 * blocks.
 */
#include "core/utils/json_read.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_text_pool.h"
#include "core/utils/json_text_set.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Empty containers to hand out for the *OrEmpty reads; parsed once per thread so a
// reader on a worker never shares a parser.
const simdjson::dom::element& emptyDocument(bool array) {
    // Two parsers, because a parser owns the document it parsed and its next parse invalidates it:
    // with one, parsing "[]" would break the "{}" element. The elements refer to these
    // thread-local parsers and must not outlive the thread.
    thread_local simdjson::dom::parser objectParser;
    thread_local simdjson::dom::parser arrayParser;
    thread_local simdjson::dom::element object = objectParser.parse(std::string_view("{}"));
    thread_local simdjson::dom::element list = arrayParser.parse(std::string_view("[]"));
    return array ? list : object;
}

// Does not return, so the readers below can end on it without a return value. Both integer kinds
// are reported as "integer"; the caller sees what was wanted and what was found.
[[noreturn]] void wrongType(std::string_view key, const char* wanted, json::Element e) {
    std::string type;
    switch (e.type()) {
        case simdjson::dom::element_type::ARRAY:
            type = "array";
            break;
        case simdjson::dom::element_type::OBJECT:
            type = "object";
            break;
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::UINT64:
            type = "integer";
            break;
        case simdjson::dom::element_type::DOUBLE:
            type = "double";
            break;
        case simdjson::dom::element_type::STRING:
            type = "string";
            break;
        case simdjson::dom::element_type::BOOL:
            type = "bool";
            break;
        case simdjson::dom::element_type::NULL_VALUE:
            type = "null";
            break;
    }
    throw JsonTypeError("JSON key \"" + std::string(key) + "\": expected " + wanted + ", found " +
                        type);
}

// Goes by the stored kind, so 3 passes and 3.0 does not. UINT64 passes too; whether its value fits
// is left to the caller.
bool isIntegerKind(json::Element e) {
    return e.type() == simdjson::dom::element_type::INT64 ||
           e.type() == simdjson::dom::element_type::UINT64;
}

}  // namespace

// Any lookup error counts as absence, so a caller cannot tell a missing key from an explicit null.
// The lookup walks the object's members one by one, so its cost grows with the size of the object.
std::optional<json::Element> json::present(json::Object o, std::string_view key) {
    json::Element e;
    if (o[key].get(e) != simdjson::SUCCESS || e.is_null())
        return std::nullopt;
    return e;
}

using json::present;

std::optional<QString> JsonRead::s(json::Object o, std::string_view key) {
    return text(present(o, key), key);
}

// An empty JSON string is a present, empty text and not nothing. The key serves only for the error
// message, so callers that found the element by other means pass it too.
std::optional<QString> JsonRead::text(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_string())
        wrongType(key, "string", *e);
    return json::uniqueText(std::string_view(e->get_string()));
}

// Same checks as text(); only the function that makes the string differs.
std::optional<QString> JsonRead::pooledText(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_string())
        wrongType(key, "string", *e);
    return json::pooledText(std::string_view(e->get_string()));
}

std::optional<int64_t> JsonRead::integer(std::optional<json::Element> e, std::string_view key) {
    if (!e)
        return std::nullopt;
    // Dereferencing picks the overload that takes an Element, so this does not call itself. Null
    // is handled there.
    return integer(*e, key);
}

// Only a missing or null member becomes the empty string; a member of another kind still throws,
// as in the other reads with a default below.
QString JsonRead::sOrEmpty(json::Object o, std::string_view key) {
    return s(o, key).value_or(QString());
}

std::optional<int64_t> JsonRead::i(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e)
        return std::nullopt;
    return integer(*e, key);
}

// Strict form: null gives nothing, 3 gives 3, while 3.0, "3" and true throw. An integer from 2^63
// up gets its own message with the value, since "expected integer, found integer" would not
// explain the failure.
std::optional<int64_t> JsonRead::integer(json::Element e, std::string_view key) {
    if (e.is_null())
        return std::nullopt;
    if (auto v = lenientInteger(e))
        return v;
    // Above the signed 64-bit range nothing on the server side holds it as an
    // integer; wrapping it would hand out a wrong value (2^64 - 1 as -1).
    if (e.type() == simdjson::dom::element_type::UINT64) {
        throw JsonTypeError("JSON key \"" + std::string(key) + "\": integer " +
                            std::to_string(uint64_t(e.get_uint64())) +
                            " out of the 64-bit signed range");
    }
    wrongType(key, "integer", e);
}

// Never throws: null, doubles, strings and integers beyond INT64_MAX all give nothing. integer()
// tells these cases apart afterwards.
std::optional<int64_t> JsonRead::lenientInteger(json::Element e) {
    // A UINT64 element holds only values above INT64_MAX, but ask for the
    // value rather than trust the kind.
    int64_t v = 0;
    if (isIntegerKind(e) && e.get_int64().get(v) == simdjson::SUCCESS)
        return v;
    return std::nullopt;
}

int64_t JsonRead::iOrZero(json::Object o, std::string_view key) {
    return i(o, key).value_or(0);
}

std::optional<bool> JsonRead::b(json::Object o, std::string_view key) {
    return boolean(present(o, key), key);
}

std::optional<bool> JsonRead::boolean(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_bool())
        wrongType(key, "bool", *e);
    return bool(e->get_bool());
}

bool JsonRead::bFalse(json::Object o, std::string_view key) {
    return b(o, key).value_or(false);
}

std::optional<json::Number> JsonRead::n(json::Object o, std::string_view key) {
    return number(present(o, key), key);
}

// Keeps the written kind: 5 becomes an int64_t and 5.0 a double. The order of the checks matters,
// as the double test comes first on the stored kind and the unsigned test is reached only by
// values that int64_t cannot hold.
std::optional<json::Number> JsonRead::number(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    // is_double() holds for every number, so the stored kind decides.
    if (e->type() == simdjson::dom::element_type::DOUBLE)
        return json::Number(double(e->get_double()));
    if (e->is_int64())
        return json::Number(int64_t(e->get_int64()));
    // Too large for an integer: the value stands as the nearest double.
    if (e->is_uint64())
        return json::Number(double(uint64_t(e->get_uint64())));
    wrongType(key, "number", *e);
}

std::optional<json::Object> JsonRead::m(json::Object o, std::string_view key) {
    return object(present(o, key), key);
}

// The returned object is a view into the parsed document, not a copy, and is valid only as long as
// the parser that holds it.
std::optional<json::Object> JsonRead::object(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_object())
        wrongType(key, "object", *e);
    return json::Object(e->get_object());
}

// Lets a caller go on reading nested keys without a check: each lookup in the empty object finds
// nothing. The fallback belongs to the calling thread, so it must not be handed to another that
// may outlive it.
json::Object JsonRead::mOrEmpty(json::Object o, std::string_view key) {
    if (auto v = m(o, key))
        return *v;
    return emptyObject();
}

std::optional<json::Array> JsonRead::l(json::Object o, std::string_view key) {
    return array(present(o, key), key);
}

std::optional<json::Array> JsonRead::array(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_array())
        wrongType(key, "array", *e);
    return json::Array(e->get_array());
}

json::Array JsonRead::lOrEmpty(json::Object o, std::string_view key) {
    if (auto v = l(o, key))
        return *v;
    return emptyArray();
}

json::Object JsonRead::emptyObject() {
    return json::Object(emptyDocument(false).get_object());
}

json::Array JsonRead::emptyArray() {
    return json::Array(emptyDocument(true).get_array());
}

QString JsonRead::typeName(json::Element e) {
    switch (e.type()) {
        case simdjson::dom::element_type::OBJECT:
            return QStringLiteral("Map");
        case simdjson::dom::element_type::ARRAY:
            return QStringLiteral("List");
        case simdjson::dom::element_type::STRING:
            return QStringLiteral("String");
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::UINT64:
            return QStringLiteral("int");
        case simdjson::dom::element_type::DOUBLE:
            return QStringLiteral("double");
        case simdjson::dom::element_type::BOOL:
            return QStringLiteral("bool");
        case simdjson::dom::element_type::NULL_VALUE:
            return QStringLiteral("Null");
    }
    // Reached only for a kind outside the enumeration; the switch returns for every listed one.
    return QStringLiteral("Null");
}

namespace {

// Bodies up to this size leave their parser in the cache as it is; a parser
// grown beyond it by a larger body is kept for the next large body only.
constexpr size_t kSmallBody = 8 * 1024 * 1024;
// Bounds the idle parsers only. More bodies may be parsed at the same time, each with a parser of
// its own; the surplus is freed when returned.
constexpr size_t kKeptParsers = 2;

// Guards keptParsers(). Both users lock it before they touch the list, so the mutex is also
// constructed first and, at program exit, destroyed last.
std::mutex& parsersMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::unique_ptr<simdjson::dom::parser>>& keptParsers() {
    static std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;
    return parsers;
}

}  // namespace

JsonRead::ParsedBody::ParsedBody(const QByteArray& body) : _size(size_t(body.size())) {
    {
        // The lock covers only taking a parser out. Parsing runs after it is released, so bodies
        // on several threads do not wait for one another. The most recently returned parser is
        // taken first.
        const std::lock_guard lock(parsersMutex());
        auto& kept = keptParsers();
        if (!kept.empty()) {
            _parser = std::move(kept.back());
            kept.pop_back();
        }
    }
    if (!_parser)
        _parser = std::make_unique<simdjson::dom::parser>();
    // A body with room after it (readBody) is read where it lies; any other
    // is copied into the parser's own padded buffer, which it keeps.
    static_assert(kBodyPadding >= qsizetype(simdjson::SIMDJSON_PADDING));
    // (data_ptr() only looks; it does not detach.)
    const bool copy = const_cast<QByteArray&>(body).data_ptr().freeSpaceAtEnd() < kBodyPadding;
    // On a failed parse the constructor throws, so the destructor does not run: the parser is
    // freed with the member and does not go back to the cache. The size is passed explicitly, so
    // the body needs no terminator.
    if (auto error = _parser->parse(body.constData(), _size, copy).get(_root)) {
        throw JsonParseError(std::string("invalid JSON: ") + simdjson::error_message(error));
    }
}

// For example, a 20 MB body leaves a parser with more than 8 MB of capacity in the cache. If a 1
// KB body borrows it next, it is replaced here by a new one with no buffers yet. The old buffers
// are freed before the lock is taken.
JsonRead::ParsedBody::~ParsedBody() {
    // A large parser that served a small body shrinks before it is kept.
    if (_size <= kSmallBody && _parser->capacity() > kSmallBody) {
        _parser = std::make_unique<simdjson::dom::parser>();
    }
    const std::lock_guard lock(parsersMutex());
    // With the cache full, _parser is not moved and dies with this object, after the lock is
    // released.
    auto& kept = keptParsers();
    if (kept.size() < kKeptParsers)
        kept.push_back(std::move(_parser));
}

// Gathers what the device holds now into one array that keeps kBodyPadding spare bytes after its
// end, which lets ParsedBody parse it without a copy. It does not wait for more data.
QByteArray JsonRead::readBody(QIODevice& device) {
    QByteArray body;
    for (;;) {
        const qint64 available = device.bytesAvailable();
        if (available <= 0)
            break;
        const qsizetype at = body.size();
        // The reserve must precede the resize: a resize alone need not leave room after the end.
        // Shrinking afterwards keeps the capacity.
        body.reserve(at + qsizetype(available) + kBodyPadding);
        body.resize(at + qsizetype(available));
        const qint64 got = device.read(body.data() + at, available);
        // A read may give less than announced: with 1000 bytes available and 600 read, the body is
        // cut to 600 and the loop asks again. An error (-1) counts as 0, so the unfilled bytes are
        // dropped before the loop ends.
        body.resize(at + qsizetype(std::max<qint64>(got, 0)));
        if (got <= 0)
            break;
    }
    // A device that cannot tell how much it holds gives the rest this way.
    const QByteArray rest = device.readAll();
    if (!rest.isEmpty()) {
        body.reserve(body.size() + rest.size() + kBodyPadding);
        body.append(rest);
    }
    return body;
}

QByteArray JsonRead::toJson(json::Element e) {
    const std::string text = simdjson::minify(e);
    return QByteArray(text.data(), qsizetype(text.size()));
}

namespace json {

namespace detail {
// One pointer per thread, null outside a TextPoolScope, so the pool needs no locking. The
// initial-exec model makes each access a plain load without a call, which matters for a check made
// per text.
thread_local TextPool* activePool [[gnu::tls_model("initial-exec")]] = nullptr;
}

namespace {

QString fromUtf8(std::string_view v) {
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

}  // namespace

// Writes exactly n units for pure ASCII and no terminator. On the first byte of 0x80 or more it
// gives false and may leave part of `out` written, so the caller must overwrite or drop it. It
// neither reads nor writes beyond n.
bool widenAscii(const char* p, qsizetype n, char16_t* out) noexcept {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // The mask collects the top bit of each byte; any set bit means a byte outside ASCII.
        // Interleaving with zero bytes then turns each character into a UTF-16 unit.
        if (_mm_movemask_epi8(bytes) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    // Eight at a time, the last eight overlapping the ones before: most
    // texts of a reply are shorter than sixteen bytes.
    if (n >= 8) {
        auto eight = [&](qsizetype at) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at));
            if (_mm_movemask_epi8(bytes) != 0)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
            return true;
        };
        for (; i + 8 <= n; i += 8) {
            if (!eight(i))
                return false;
        }
        // Going back to n - 8 covers the tail without reading past the end. For n = 13 the steps
        // cover 0-7 and 5-12; for n = 20 the sixteen-byte loop covers 0-15 and this covers 12-19.
        // Units written twice get the same value.
        if (i < n && !eight(n - 8))
            return false;
        return true;
    }
    // Four at a time, the last four overlapping the first: a codec, a
    // language, a type.
    if (n >= 4) {
        auto four = [&](qsizetype at) {
            uint32_t w;
            std::memcpy(&w, p + at, 4);
            if (w & 0x80808080u)
                return false;
            const __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(w)), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), wide);
            return true;
        };
        return four(0) && four(n - 4);
    }
#endif
    for (; i < n; ++i) {
        const uchar c = uchar(p[i]);
        if (c >= 0x80)
            return false;
        out[i] = char16_t(c);
    }
    return true;
}

TextArena::~TextArena() {
    leaveBlock();
}

// Returns the references reserved for texts that were never made. The block's own reference
// remains, so the count cannot reach zero here, and the characters live on while a text still
// refers to them.
void TextArena::leaveBlock() noexcept {
    if (_block.d_ptr() && _reserved > 0)
        _block.d_ptr()->ref_.fetchAndSubRelaxed(_reserved);
    _reserved = 0;
}

void TextArena::newBlock(qsizetype atLeast) {
    leaveBlock();
    // Blocks double in size up to kLargestBlock, so a small reply stays small and a large one
    // needs few allocations. A text longer than the next block gets a block of its own length.
    const qsizetype capacity = std::max(_nextBlock, atLeast);
    _nextBlock = std::min(_nextBlock * 2, kLargestBlock);
    auto [header, data] = QTypedArrayData<char16_t>::allocate(capacity);
    Q_CHECK_PTR(header);
    // References are counted in one go rather than atomically per text. room() refuses empty texts
    // and asks for a terminator as well, so one character already needs two units; half the
    // capacity plus one covers them.
    _reserved = int(header->allocatedCapacity() / 2 + 1);
    // The block is this thread's alone until a text of it is handed out.
    header->ref_.storeRelaxed(1 + _reserved);
    _block = QString::DataPointer(header, data, 0);
    _used = 0;
    _capacity = _block.constAllocatedCapacity();
}

// Gives space for n units and a terminator, or null for an empty or overlong text. It does not
// move _used: until something is taken, the next call may return the same place, so only one text
// can be under construction at a time.
char16_t* TextArena::room(qsizetype n) {
    if (n == 0 || n > kMaxText)
        return nullptr;
    if (_capacity - _used < n + 1)
        newBlock(n + 1);
    return _block.data() + _used;
}

QString TextArena::otherText(std::string_view utf8) {
    const qsizetype n = qsizetype(utf8.size());
    // A UTF-8 text has at least as many bytes as UTF-16 units.
    char16_t* out = room(n);
    if (!out)
        return fromUtf8(utf8);
    if (widenAscii(utf8.data(), n, out))
        return taken(out, n);
    const QString decoded = fromUtf8(utf8);
    // Overwrites whatever widenAscii() left before it met the first non-ASCII byte. The room
    // always suffices: "é" is two bytes and one unit, and a four-byte character becomes two units.
    std::memcpy(out, decoded.utf16(), size_t(decoded.size()) * sizeof(char16_t));
    return taken(out, decoded.size());
}

// Puts both texts in one allocation. "en" and "eng" take 7 units: the first at 0 with its
// terminator at 2, the second at 3 with its terminator at 6. Gives nothing when either is empty or
// not ASCII, and the caller must then build them separately.
std::optional<std::pair<QString, QString>> asciiPair(std::string_view first,
                                                     std::string_view second) {
    const qsizetype a = qsizetype(first.size());
    const qsizetype b = qsizetype(second.size());
    if (a == 0 || b == 0)
        return std::nullopt;
    auto [header, data] = QTypedArrayData<char16_t>::allocate(a + 1 + b + 1);
    Q_CHECK_PTR(header);
    // The block's one reference so far goes to the first text.
    QString::DataPointer one(header, data, a);
    // On the early return `one` releases the block, as it already owns the only reference.
    if (!widenAscii(first.data(), a, data) || !widenAscii(second.data(), b, data + a + 1))
        return std::nullopt;
    data[a] = u'\0';
    data[a + 1 + b] = u'\0';
    // Constructing a DataPointer from a header does not count it, so the second text's reference
    // is added by hand. Without it the block would be freed while one text still used it.
    header->ref();
    return std::pair(QString(std::move(one)),
                     QString(QString::DataPointer(header, data + a + 1, b)));
}

// Space for a caller to write UTF-16 into before it becomes a string. Without an active pool, or
// when the pool gives no room (n zero or too long), the string's own buffer is used.
BlockRoom::BlockRoom(qsizetype n) : _size(n) {
    if (TextPool* pool = detail::activePool) {
        _data = pool->blockRoom(n);
        _pooled = _data != nullptr;
    }
    if (!_pooled) {
        _own = QString(n, Qt::Uninitialized);
        _data = reinterpret_cast<char16_t*>(_own.data());
    }
}

QString BlockRoom::finish() {
    return finish(_size);
}

// Call it once, on the same thread and inside the same pool scope as the constructor: a pooled
// room is completed through the pool active now, and an own string is moved out.
QString BlockRoom::finish(qsizetype used) {
    Q_ASSERT(used <= _size);
    if (_pooled)
        return detail::activePool->block(_data, used);
    if (used < _size)
        _own.truncate(used);
    return std::move(_own);
}

// Enters a text without comparing it with those held, so it is meant for one the caller has looked
// up and not found. Texts over kMaxBytes, or any once kMaxEntries is reached, go to the arena and
// are not remembered.
QString TextPool::added(std::string_view utf8) {
    if (utf8.size() > kMaxBytes || _entries.size() >= kMaxEntries)
        return _arena.text(utf8);
    if (_slots.empty())
        _slots.resize(128);
    const uint64_t h = hash(utf8.data(), utf8.size());
    const size_t mask = _slots.size() - 1;
    size_t i = h & mask;
    while (_slots[i])
        i = (i + 1) & mask;
    Entry& e = _entries.emplace_back();
    e.size = uint8_t(utf8.size());
    std::memcpy(e.bytes, utf8.data(), utf8.size());
    e.text = _arena.text(utf8);
    // The low half holds the entry's number from 1, so that 0 can mean an empty slot: the third
    // entry stores 3 and sits at index 2. The high half is a tag that rules out most mismatches
    // before any text is compared.
    _slots[i] = uint64_t(tagOf(h)) << 32 | uint64_t(_entries.size());
    QString out(handedOut(e.text.data_ptr(), e.ahead));
    // Kept at most half full so that probing stays short and always meets an empty slot. With 128
    // slots, the 65th entry doubles the table.
    if (_entries.size() * 2 > _slots.size())
        grow();
    return out;
}

char16_t* TextPool::blockRoom(qsizetype n) {
    return _arena.room(n);
}

QString TextPool::block(char16_t* at, qsizetype n) {
    if (size_t(n) > kMaxBlockUnits)
        return _arena.taken(at, n);
    // Sharing is given up once kBlockTrial lookups have found fewer than one in eight: 99 hits in
    // 800 stop it, 100 do not. The counters then stand still, so it stays off for the rest of this
    // pool's life.
    if (_blockLookups >= kBlockTrial && _blockHits * 8 < _blockLookups)
        return _arena.taken(at, n);
    ++_blockLookups;
    // Four units at a time, in four lanes so that the multiplies of a block
    // of a hundred units overlap instead of waiting on one another.
    auto word = [at](qsizetype i) {
        uint64_t w;
        std::memcpy(&w, at + i, 8);
        return w;
    };
    auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    };
    uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(n);
    uint64_t b = 0xC2B2AE3D27D4EB4Full;
    uint64_t c = 0x165667B19E3779F9ull;
    uint64_t d = 0x27D4EB2F165667C5ull;
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        h = mix(h, word(i));
        b = mix(b, word(i + 4));
        c = mix(c, word(i + 8));
        d = mix(d, word(i + 12));
    }
    // The tail goes into the first lane. A block of 23 units takes one round of 16, one word of
    // four and three single units.
    for (; i + 4 <= n; i += 4)
        h = mix(h, word(i));
    for (; i < n; ++i)
        h = (h ^ at[i]) * 0x94D049BB133111EBull;
    // Folds the lanes in a fixed order, then brings high bits down, because the slot is picked
    // from the low bits.
    h = mix(mix(mix(h, b), c), d);
    h ^= h >> 29;
    if (_blockSlots.empty())
        _blockSlots.resize(kBlockSlots);
    const QStringView text(at, n);
    const uint32_t tag = tagOf(h);
    const size_t mask = kBlockSlots - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const uint64_t kept = _blockSlots[slot];
        if (!kept) {
            QString taken = _arena.taken(at, n);
            // This table never grows. Entries stop at half the slots, which guarantees the empty
            // slot that ends the probe; later blocks are still returned, only not remembered.
            if (_blocks.size() * 2 < kBlockSlots) {
                _blocks.push_back(Block{taken});
                _blockSlots[slot] = uint64_t(tag) << 32 | uint64_t(_blocks.size());
            }
            return taken;
        }
        if (uint32_t(kept >> 32) == tag) {
            Block& b = _blocks[size_t(uint32_t(kept)) - 1];
            // Equal tags do not prove equal texts, so the full text decides; on a mismatch the
            // probe goes on.
            if (QStringView(b.text) == text) {  // the room written is left to the next text
                ++_blockHits;
                return QString(handedOut(b.text.data_ptr(), b.ahead));
            }
        }
    }
}

// Returns the same shared list for the same texts in the same order. Lists that are too long for
// the key buffer are built afresh, though their single texts still go through text().
QStringList TextPool::list(const std::string_view* texts, size_t count) {
    auto each = [&] {
        QStringList out;
        out.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i)
            out.append(text(texts[i]));
        return out;
    };
    if (count == 0)
        return QStringList();
    char key[kMaxListBytes];
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view t = texts[i];
        if (t.size() > 255 || used + 1 + t.size() > sizeof key)
            return each();
        // The length before each text keeps its borders in the key: "ab","c" gives 2ab1c while
        // "a","bc" gives 1a2bc. One byte holds the length, hence the limit of 255.
        key[used++] = char(uint8_t(t.size()));
        std::memcpy(key + used, t.data(), t.size());
        used += t.size();
    }
    uint64_t h = 0x9E3779B97F4A7C15ull ^ used;
    size_t i = 0;
    for (; i + 8 <= used; i += 8)
        h = ((h ^ load8(key + i)) * 0xBF58476D1CE4E5B9ull) ^ (h >> 31);
    for (; i < used; ++i)
        h = (h ^ uint8_t(key[i])) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 32;
    if (_listSlots.empty())
        _listSlots.resize(kListSlots);
    const std::string_view wanted(key, used);
    const uint32_t tag = tagOf(h);
    const size_t mask = kListSlots - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const uint64_t kept = _listSlots[slot];
        if (!kept) {
            QStringList out = each();
            if (_lists.size() * 2 < kListSlots) {
                // The key is copied, since the buffer lives on the stack. As with blocks, filling
                // stops at half the slots so that the probe ends.
                _lists.push_back(List{out, std::string(wanted)});
                _listSlots[slot] = uint64_t(tag) << 32 | uint64_t(_lists.size());
            }
            return out;
        }
        if (uint32_t(kept >> 32) == tag) {
            const List& l = _lists[size_t(uint32_t(kept)) - 1];
            if (l.key == wanted)
                return l.texts;
        }
    }
}

// Runs before the members are destroyed, so the data pointers are still valid. The stored lists
// need no such step, as they hold ordinary copies.
TextPool::~TextPool() {
    for (Entry& e : _entries)
        giveBack(e.text.data_ptr(), e.ahead);
    for (Block& b : _blocks)
        giveBack(b.text.data_ptr(), b.ahead);
}

// Slots hold only a tag, so the hash is computed again from each entry's bytes. Entry numbers stay
// the same, and nothing is compared because each entry simply takes the next free slot.
void TextPool::grow() {
    std::vector<uint64_t> slots(_slots.size() * 2);
    const size_t mask = slots.size() - 1;
    for (size_t n = 0; n < _entries.size(); ++n) {
        const Entry& e = _entries[n];
        const uint64_t h = hash(e.bytes, e.size);
        size_t i = h & mask;
        while (slots[i])
            i = (i + 1) & mask;
        slots[i] = uint64_t(tagOf(h)) << 32 | uint64_t(n + 1);
    }
    _slots.swap(slots);
}

// Only the outermost scope on a thread installs its pool; a nested one leaves its own unused, so
// its texts are shared with the outer scope's.
TextPoolScope::TextPoolScope() : _outermost(detail::activePool == nullptr) {
    if (_outermost)
        detail::activePool = &_pool;
}

// The pointer is cleared in the destructor's body, before the member pool is destroyed. A scope
// must end on the thread that began it, because the pointer is per thread.
TextPoolScope::~TextPoolScope() {
    if (_outermost)
        detail::activePool = nullptr;
}

}  // namespace json
