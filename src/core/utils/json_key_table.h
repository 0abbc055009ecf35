#pragma once

// The one-pass readers' member tables, for the readers' own .cpp files.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "core/utils/json_dom.h"
#include "core/utils/json_text_pool.h"

namespace json {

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

    // `kept` holds at least n bytes (a name of the table, 32 bytes, or a copy
    // of one); `p` has exactly n bytes.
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

// An object's members in order, as a range for loops over long replies. Each
// step asks for the key texts a little ahead in the parser's string buffer,
// which holds the keys and texts in document order: a reader otherwise waits
// on memory for nearly every key.
class MembersAhead {
public:
    static constexpr size_t kAhead = 2048;  // bytes

    class iterator {
    public:
        explicit iterator(Object::iterator it) noexcept : _it(it) {}
        [[gnu::always_inline]] simdjson::dom::key_value_pair operator*() const noexcept {
            __builtin_prefetch(_it.key_c_str() + kAhead);
            return *_it;
        }
        iterator& operator++() noexcept {
            ++_it;
            return *this;
        }
        bool operator!=(const iterator& other) const noexcept { return _it != other._it; }

    private:
        Object::iterator _it;
    };

    explicit MembersAhead(Object o) noexcept : _o(o) {}
    iterator begin() const noexcept { return iterator(_o.begin()); }
    iterator end() const noexcept { return iterator(_o.end()); }

private:
    Object _o;
};

// The members of one object that a KeyTable names, taken in one pass over the
// object; as for a lookup by key, the first member of a name counts.
template <typename Table>
class Members {
public:
    Members(Object o, const Table& table) noexcept {
        for (auto field : MembersAhead(o)) {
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

// The member names of the last object of a kind, by position, with their
// slots. The objects of one kind in a reply mostly list their members in the
// same order, so a name is first compared with the name its position had last
// time and hashed into the table only when they differ. The names are kept
// as copies (they are short), so an order may outlive the document it saw.
template <typename Table>
class MemberOrder {
public:
    static constexpr size_t kPositions = 64;

    explicit MemberOrder(const Table& table) noexcept : _table(table) {}

    const Table& table() const noexcept { return _table; }
    // The table's slot of the name at that position of the object.
    [[gnu::always_inline]] int slotOf(size_t position, std::string_view name) noexcept {
        if (position >= kPositions)
            return _table.slotOf(name);
        Seen& seen = _seen[position];
        const size_t n = name.size();
        if (seen.size == n && Table::sameBytes(seen.text, name.data(), n))
            return seen.slot;
        const int slot = _table.slotOf(name);
        if (n <= sizeof seen.text) {
            std::memcpy(seen.text, name.data(), n);
            seen.size = uint8_t(n);
            seen.slot = int16_t(slot);
        }
        return slot;
    }

private:
    struct Seen {
        uint8_t size = 0xFF;  // no name is that long
        int16_t slot = -1;
        char text[32];
    };
    const Table& _table;
    std::array<Seen, kPositions> _seen;
};

// The one-pass readers' loop over the slots `slotOf(position, key)` finds:
// take(slot, value) for the first member of each slot (the later ones go
// unread, as for a lookup by key), unless it is null; false as soon as take
// gives false.
template <typename SlotOf, typename Take>
[[gnu::always_inline]] inline bool eachFirstMemberBy(Object o, SlotOf&& slotOf, Take&& take) {
    uint64_t seen = 0;
    size_t position = 0;
    for (auto member : MembersAhead(o)) {
        const int slot = slotOf(position++, member.key);
        if (slot < 0)
            continue;
        const uint64_t bit = uint64_t(1) << slot;
        if (seen & bit)
            continue;
        seen |= bit;
        const Element v = member.value;
        if (!v.is_null() && !take(size_t(slot), v))
            return false;
    }
    return true;
}

// For each first member of a name a KeyTable holds, found by the order the
// previous object of its kind had.
template <typename Table, typename Take>
[[gnu::always_inline]] inline bool eachFirstMember(Object o, MemberOrder<Table>& order,
                                                   Take&& take) {
    static_assert(Table::kSlots <= 64);
    return eachFirstMemberBy(
        o, [&order](size_t position, std::string_view key) { return order.slotOf(position, key); },
        std::forward<Take>(take));
}

// The same for an object read on its own, with no order to go by.
template <typename Table, typename Take>
[[gnu::always_inline]] inline bool eachFirstMember(Object o, const Table& table, Take&& take) {
    static_assert(Table::kSlots <= 64);
    return eachFirstMemberBy(
        o, [&table](size_t, std::string_view key) { return table.slotOf(key); },
        std::forward<Take>(take));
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
