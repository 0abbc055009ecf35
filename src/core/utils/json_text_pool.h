#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace json {

// Widens plain ASCII into `out`; false (with `out` in any state) at the first
// byte that is not ASCII (also in json_text_set.h).
bool widenAscii(const char* p, qsizetype n, char16_t* out) noexcept;

// The texts of a long reply that are not shared (ids, names, paths, image
// tags) are written one after another into a few large blocks while a pool is
// active, each text a QString of its own over its part of a block, instead of
// one heap block per text. A block is freed when the last text over it goes;
// a text changed later is copied out first, as any shared QString is. Each
// text is followed by a 0, as Qt's own texts are.
class TextArena {
public:
    TextArena() = default;
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // Inline for a short plain text that fits the block at hand, by far the
    // most common: the text is then made in the caller's registers instead of
    // being returned through memory, which the caller would read back before
    // the stores had landed.
    [[gnu::always_inline]] QString text(std::string_view utf8) {
        const qsizetype n = qsizetype(utf8.size());
        if (n > 0 && n <= kMaxText && _capacity - _used > n) {
            char16_t* out = _block.data() + _used;
            if (widenAscii(utf8.data(), n, out))
                return taken(out, n);
        }
        return otherText(utf8);
    }
    // Room for n characters and the 0 after them, to be written and then
    // taken; null when the text is too long for a block.
    char16_t* room(qsizetype n);
    [[gnu::always_inline]] QString taken(char16_t* at, qsizetype length) {
        at[length] = u'\0';
        _used += length + 1;
        Q_ASSERT(_reserved > 0);
        --_reserved;
        return QString(QString::DataPointer(_block.d_ptr(), at, length));
    }

private:
    static constexpr qsizetype kFirstBlock = 1024;
    static constexpr qsizetype kLargestBlock = 16384;
    // Longer texts are allocated on their own.
    static constexpr qsizetype kMaxText = 1024;

    QString otherText(std::string_view utf8);
    void newBlock(qsizetype atLeast);
    // Gives back the references taken ahead for texts the block did not get.
    void leaveBlock() noexcept;
    // The block holds, besides this arena's own reference, one taken ahead
    // for every text it could still get (each text takes at least two
    // units), so that handing out a text costs no atomic operation; the
    // references not handed out go back in one step when the block is left.
    QString::DataPointer _block;
    qsizetype _used = 0;
    qsizetype _capacity = 0;  // the block's, 0 before the first
    int _reserved = 0;        // references taken ahead and not handed out yet
    qsizetype _nextBlock = kFirstBlock;
};

// A copy of a text that a pool keeps, handed out without an atomic
// operation: the kept one holds, besides its own reference, `ahead` references
// taken in one step for copies still to be handed out, and a copy takes one
// of them. A long reply hands out the same few texts by the hundred thousand,
// and each atomic increment waits for the stores before it (the texts and
// records just written) to drain. The pool gives back the references it did
// not hand out when it goes (giveBack), so the counts are exact again.
template <typename T>
QArrayDataPointer<T> handedOut(const QArrayDataPointer<T>& kept, int& ahead) noexcept {
    auto& p = const_cast<QArrayDataPointer<T>&>(kept);
    if (!p.d_ptr())
        return kept;
    if (ahead == 0) {
        constexpr int kRefsAhead = 256;
        p.d_ptr()->ref_.fetchAndAddRelaxed(kRefsAhead);
        ahead = kRefsAhead;
    }
    --ahead;
    return QArrayDataPointer<T>(p.d_ptr(), p.data(), p.size);
}
template <typename T>
void giveBack(const QArrayDataPointer<T>& kept, int& ahead) noexcept {
    auto& p = const_cast<QArrayDataPointer<T>&>(kept);
    if (p.d_ptr() && ahead > 0)
        p.d_ptr()->ref_.fetchAndSubRelaxed(ahead);
    ahead = 0;
}

// A long item list repeats the same short texts in every record: stream codecs
// and languages, person types, genres, containers. While a pool is active on
// a thread, such a text is converted once and shared by every record that
// holds it, which saves an allocation and a free for each. Texts are pooled
// only where a reader asks for it.
class TextPool {
public:
    TextPool() = default;
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    QString text(std::string_view utf8) {
        if (utf8.size() > kMaxBytes || _slots.empty())
            return added(utf8);
        const uint64_t h = hash(utf8.data(), utf8.size());
        const size_t mask = _slots.size() - 1;
        const uint32_t tag = tagOf(h);
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const uint64_t slot = _slots[i];
            if (!slot)
                return added(utf8);
            if (uint32_t(slot >> 32) != tag)
                continue;
            Entry& e = _entries[size_t(uint32_t(slot)) - 1];
            if (e.size == utf8.size() && sameBytes(e.bytes, utf8.data(), utf8.size()))
                return QString(handedOut(e.text.data_ptr(), e.ahead));
        }
    }
    // A text that is not shared, from the pool's blocks.
    QString unique(std::string_view utf8) { return _arena.text(utf8); }
    TextArena& arena() noexcept { return _arena; }
    // A short list of short texts (an item's genres, studios, tags), each
    // text through the pool: shared with an equal list of an earlier record,
    // which saves a list block for each record that holds it.
    QStringList list(const std::string_view* texts, size_t count);
    // Room for a block of several texts (see TextSet) of n units in the
    // pool's blocks, null when it is too long for them.
    char16_t* blockRoom(qsizetype n);
    // The block written into that room: shared with an equal block of an
    // earlier record (the room is then left unused), else taken.
    QString block(char16_t* at, qsizetype n);

private:
    static constexpr size_t kMaxBytes = 32;
    static constexpr size_t kMaxEntries = 4096;
    struct Entry {
        QString text;
        int ahead = 0;  // see handedOut
        uint8_t size = 0;
        char bytes[kMaxBytes];
    };
    // The upper half of a hash, never 0, kept in a slot next to the entry's
    // number so that a probe reads the small slot table and touches an entry
    // only when the tags agree: a reply's unique texts (ids, names) miss the
    // pool at the cost of a probe in a table that stays in the cache.
    static uint32_t tagOf(uint64_t h) noexcept { return uint32_t(h >> 32) | 1; }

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
            a = uint8_t(p[0]) | uint64_t(uint8_t(p[n / 2])) << 8 |
                uint64_t(uint8_t(p[n - 1])) << 16;
        }
        // Each word spread over the whole hash, then mixed, so that the low
        // bits (the slot) and the high bits (the tag) both depend on every
        // byte read: ids that differ only in their last digits must not
        // crowd into a few slots.
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + n) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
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
    // Each slot is 0 or the tag (upper half) and the entry's number plus one.
    std::vector<uint64_t> _slots;
    std::vector<Entry> _entries;
    TextArena _arena;
    // The blocks kept for sharing; their slots (tag and number plus one, as
    // for the texts) by hash, open addressing, at most half full.
    static constexpr size_t kMaxBlockUnits = 512;
    static constexpr size_t kBlockSlots = 2048;
    // Sharing pays when a reply's streams repeat. One whose streams all
    // differ (each titled with its own name or bit rate) stops looking once
    // this many blocks found fewer than one in eight equal to one before.
    static constexpr uint32_t kBlockTrial = 2048;
    uint32_t _blockLookups = 0;
    uint32_t _blockHits = 0;
    std::vector<uint64_t> _blockSlots;
    struct Block {
        QString text;
        int ahead = 0;
    };
    std::vector<Block> _blocks;
    // The lists kept for sharing, by their texts each after its length in a
    // byte; slots as for the texts.
    static constexpr size_t kMaxListBytes = 256;
    static constexpr size_t kListSlots = 1024;
    struct List {
        QStringList texts;
        std::string key;
    };
    std::vector<uint64_t> _listSlots;
    std::vector<List> _lists;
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
// Read for nearly every text of a reply: in the static TLS block, so a read is
// one load instead of a call (the library is linked, never loaded later).
extern thread_local TextPool* activePool [[gnu::tls_model("initial-exec")]];
}  // namespace detail

// The text through the active pool, or a fresh copy when there is none.
inline QString pooledText(std::string_view utf8) {
    if (TextPool* pool = detail::activePool)
        return pool->text(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A text that is not shared: from the active pool's blocks, or a fresh copy
// when there is none.
inline QString uniqueText(std::string_view utf8) {
    if (TextPool* pool = detail::activePool)
        return pool->unique(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace json
