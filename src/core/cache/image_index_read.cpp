#include "core/cache/image_index_read.h"

#include <simdjson.h>

#include <cstring>
#include <string>

#include "core/foundation/json_scan.h"
#include "core/utils/json_text_set.h"

static_assert(kImageIndexPadding == simdjson::SIMDJSON_PADDING);

namespace {
namespace od = simdjson::ondemand;

// The nesting the full parser allows; the on-demand one is held to it here.
constexpr int kMaxJsonDepth = jsonscan::kMaxDepth;
// The depths of an entry in the index's list and of the entry's members.
constexpr int kEntryDepth = 2;
constexpr int kMemberDepth = 3;

// Reads a value through to its end. The on-demand parser checks only what is
// read, so every value is read: an index with a fault anywhere, also in a
// member nobody uses, is refused as a whole, as a full parse refuses it.
simdjson::error_code readThrough(od::value value, int depth) {
    if (depth > kMaxJsonDepth) {
        return simdjson::DEPTH_ERROR;
    }
    od::json_type type;
    if (auto error = value.type().get(type)) {
        return error;
    }
    switch (type) {
        case od::json_type::array: {
            od::array array;
            if (auto error = value.get_array().get(array)) {
                return error;
            }
            for (auto element : array) {
                od::value item;
                if (auto error = std::move(element).get(item)) {
                    return error;
                }
                if (auto error = readThrough(item, depth + 1)) {
                    return error;
                }
            }
            return simdjson::SUCCESS;
        }
        case od::json_type::object: {
            od::object object;
            if (auto error = value.get_object().get(object)) {
                return error;
            }
            for (auto member : object) {
                od::field field;
                std::string_view name;
                if (auto error = std::move(member).get(field)) {
                    return error;
                }
                if (auto error = field.unescaped_key().get(name)) {
                    return error;
                }
                if (auto error = readThrough(field.value(), depth + 1)) {
                    return error;
                }
            }
            return simdjson::SUCCESS;
        }
        case od::json_type::number: {
            od::number number;
            return value.get_number().get(number);
        }
        case od::json_type::string: {
            std::string_view text;
            return value.get_string().get(text);
        }
        case od::json_type::boolean: {
            bool flag = false;
            return value.get_bool().get(flag);
        }
        case od::json_type::null: {
            bool isNull = false;
            if (auto error = value.is_null().get(isNull)) {
                return error;
            }
            return isNull ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
        }
    }
    return simdjson::INCORRECT_TYPE;
}

// The members of an index entry, each from its first occurrence; one of
// another kind reads as absent.
struct EntryMembers {
    std::optional<std::string_view> key, relativePath;
    std::optional<qint64> length, touched, validTill;

    simdjson::error_code read(od::object object) {
        bool seen[5] = {};
        for (auto member : object) {
            od::field field;
            std::string_view name;
            if (auto error = std::move(member).get(field)) {
                return error;
            }
            if (auto error = field.unescaped_key().get(name)) {
                return error;
            }
            const int slot = name == "key"            ? 0
                             : name == "relativePath" ? 1
                             : name == "length"       ? 2
                             : name == "touched"      ? 3
                             : name == "validTill"    ? 4
                                                      : -1;
            simdjson::error_code error = simdjson::SUCCESS;
            if (slot < 0 || std::exchange(seen[slot], true)) {
                error = readThrough(field.value(), kMemberDepth);
            } else if (slot < 2) {
                error = readText(field.value(), slot == 0 ? key : relativePath);
            } else {
                error = readInteger(field.value(), slot == 2   ? length
                                                   : slot == 3 ? touched
                                                               : validTill);
            }
            if (error) {
                return error;
            }
        }
        return simdjson::SUCCESS;
    }

private:
    static simdjson::error_code readText(od::value value, std::optional<std::string_view>& out) {
        od::json_type type;
        if (auto error = value.type().get(type)) {
            return error;
        }
        if (type != od::json_type::string) {
            return readThrough(value, kMemberDepth);
        }
        std::string_view text;
        if (auto error = value.get_string().get(text)) {
            return error;
        }
        out = text;
        return simdjson::SUCCESS;
    }
    // A whole number within the signed 64-bit range; any other value reads as absent.
    static simdjson::error_code readInteger(od::value value, std::optional<qint64>& out) {
        od::json_type type;
        if (auto error = value.type().get(type)) {
            return error;
        }
        if (type != od::json_type::number) {
            return readThrough(value, kMemberDepth);
        }
        od::number number;
        if (auto error = value.get_number().get(number)) {
            return error;
        }
        if (number.is_int64()) {
            out = number.get_int64();
        }
        return simdjson::SUCCESS;
    }
};

// Whether a stored key may still carry a credential, so it must go through
// imageCacheKey again: every credential parameter name holds "key" or "token"
// in some case (or percent escapes), and user info ends at an "@". Looked for in the key's UTF-8
// bytes; nothing for a key with anything beyond ASCII, which is searched as
// text instead, since caseless matching reaches past ASCII there.
std::optional<bool> asciiKeyMayCarryCredential(std::string_view utf8) {
    // Setting bit 5 lower-cases an ASCII letter; of all bytes only the upper
    // and lower case of a letter become that lower-case letter. Done eight
    // bytes at a time, with the test for bytes beyond ASCII on the way.
    constexpr uint64_t kBit5 = 0x2020202020202020;
    thread_local std::string folded;
    const size_t n = utf8.size();
    folded.resize(n);
    const char* in = utf8.data();
    char* out = folded.data();
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, in + i, 8);
        seen |= word;
        word |= kBit5;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < n; ++i) {
        seen |= static_cast<unsigned char>(in[i]);
        out[i] = char(in[i] | 0x20);
    }
    if (seen & 0x8080808080808080) {
        return std::nullopt;
    }
    // An "@" may end user information; a "%" may hide a credential's name.
    if (std::memchr(in, '@', n) || std::memchr(in, '%', n)) {
        return true;
    }
    // Both words hold "ke": only the rare "k" of an address is looked at.
    const std::string_view lower(folded);
    for (size_t k = lower.find('k'); k != std::string_view::npos; k = lower.find('k', k + 1)) {
        if (lower.substr(k, 3) == "key" || (k >= 2 && lower.substr(k - 2, 5) == "token")) {
            return true;
        }
    }
    return false;
}

// Reads the entries of an index text into `index`: whether a key had to be
// cleaned, or nothing when the text is not an index (then `index` is partly filled).
std::optional<bool> readIndex(od::parser& parser, const char* json, size_t length, size_t capacity,
                              QHash<QString, ImageCacheEntry>& index) {
    // The on-demand parser builds no tree of the whole index first.
    od::document document;
    od::array items;
    if (parser.iterate(json, length, capacity).get(document) || document.get_array().get(items)) {
        return std::nullopt;
    }
    // An entry takes some 150 to 250 bytes of the file.
    index.reserve(qsizetype(length / 128));
    bool cleaned = false;
    for (auto element : items) {
        od::value item;
        od::json_type type;
        if (std::move(element).get(item) || item.type().get(type)) {
            return std::nullopt;
        }
        if (type != od::json_type::object) {
            if (readThrough(item, kEntryDepth)) {
                return std::nullopt;
            }
            continue;
        }
        od::object o;
        EntryMembers members;
        if (item.get_object().get(o) || members.read(o)) {
            return std::nullopt;
        }
        if (!members.key || !members.relativePath) {
            continue;
        }
        const std::string_view key = *members.key;
        const std::string_view path = *members.relativePath;
        ImageCacheEntry e;
        // An index written before keys were cleaned must not keep a token.
        const std::optional<bool> asciiVerdict = asciiKeyMayCarryCredential(key);
        // A plain key and file name share one heap block.
        std::optional<std::pair<QString, QString>> texts;
        if (asciiVerdict && !*asciiVerdict)
            texts = json::asciiPair(key, path);
        if (texts) {
            e.key = std::move(texts->first);
            e.relativePath = std::move(texts->second);
            e.length = members.length;
            e.touchedMs = members.touched;
            e.validTillMs = members.validTill.value_or(0);
            index.insert(e.key, std::move(e));
            continue;
        }
        const QString storedKey = asciiVerdict
                                      ? QString::fromLatin1(key.data(), qsizetype(key.size()))
                                      : QString::fromUtf8(key.data(), qsizetype(key.size()));
        const bool mayCarryCredential =
            asciiVerdict
                ? *asciiVerdict
                : storedKey.contains(QLatin1String("key"), Qt::CaseInsensitive) ||
                      storedKey.contains(QLatin1String("token"), Qt::CaseInsensitive) ||
                      storedKey.contains(QLatin1Char('@')) || storedKey.contains(QLatin1Char('%'));
        if (mayCarryCredential) {
            e.key = imageCacheKey(storedKey);
            cleaned = cleaned || e.key != storedKey;
        } else {
            e.key = storedKey;
        }
        e.relativePath = QString::fromUtf8(path.data(), qsizetype(path.size()));
        e.length = members.length;
        e.touchedMs = members.touched;
        e.validTillMs = members.validTill.value_or(0);
        index.insert(e.key, std::move(e));
    }
    // Nothing may follow the list.
    const char* end = nullptr;
    if (document.current_location().get(end) != simdjson::OUT_OF_BOUNDS) {
        return std::nullopt;
    }
    return cleaned;
}

// The entries of an index text that the whole read refused, each read on its
// own: a fault (a cut end, a bad key, a broken member) costs the entry it sits
// in, not the whole index. Nothing when the text is no list at all. `lost`
// counts the elements that could not be read.
std::optional<bool> salvageIndex(const char* json, size_t length,
                                 QHash<QString, ImageCacheEntry>& index, int& lost) {
    const auto children = jsonscan::splitChildren(std::string_view(json, length), '[');
    if (!children)
        return std::nullopt;
    od::parser parser;
    bool cleaned = false;
    QByteArray one;
    for (const std::string_view child : children->items) {
        one.resize(0);
        one.reserve(qsizetype(child.size() + 2 + simdjson::SIMDJSON_PADDING));
        one.append('[').append(child.data(), qsizetype(child.size())).append(']');
        const qsizetype size = one.size();
        one.append(QByteArray(qsizetype(simdjson::SIMDJSON_PADDING), '\0'));
        QHash<QString, ImageCacheEntry> entry;
        const std::optional<bool> read =
            readIndex(parser, one.constData(), size_t(size), size_t(one.size()), entry);
        if (!read) {
            ++lost;
            continue;
        }
        cleaned = cleaned || *read;
        index.insert(entry);
    }
    return cleaned;
}

}  // namespace

std::optional<bool> readImageIndex(const char* json, size_t length, size_t capacity,
                                   QHash<QString, ImageCacheEntry>& index) {
    // The on-demand parser builds no tree of the whole index first.
    od::parser parser;
    return readIndex(parser, json, length, capacity, index);
}

std::optional<bool> salvageImageIndex(const char* json, size_t length,
                                      QHash<QString, ImageCacheEntry>& index, int& lost) {
    return salvageIndex(json, length, index, lost);
}
