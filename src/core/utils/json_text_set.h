#pragma once

#include <QString>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace json {

// Widens plain ASCII into `out`; false (with `out` in any state) at the first
// byte that is not ASCII.
bool widenAscii(const char* p, qsizetype n, char16_t* out) noexcept;

// Two plain ASCII texts in one heap block, each a QString over its part and
// ended by a 0, for records read by the thousand that hold two texts; nothing
// when either is empty or not plain ASCII.
std::optional<std::pair<QString, QString>> asciiPair(std::string_view first,
                                                     std::string_view second);

// Room for a block of several texts (see TextSet) of n units and the 0 after
// them, written in place: in the active TextPool's blocks when there is one,
// and then shared with an equal block read before; else a QString of its own.
class BlockRoom {
public:
    explicit BlockRoom(qsizetype n);
    BlockRoom(const BlockRoom&) = delete;
    BlockRoom& operator=(const BlockRoom&) = delete;
    char16_t* data() noexcept { return _data; }
    // The block as written (the room is of no use afterwards).
    QString finish();
    // The same when only the first `used` units (at most n) were written.
    QString finish(qsizetype used);

private:
    QString _own;
    char16_t* _data = nullptr;
    qsizetype _size = 0;
    bool _pooled = false;
};

// The texts of one record that has many optional texts (a media stream), kept
// in one block instead of an optional QString each. The block holds the
// present texts in field order, each as its length (one unit, or two from
// 32768 on), its characters and a 0; a bit per field says which are present.
// A text read out is a QString over its part of the block, so reading one
// copies nothing. The set is the size of one QString and a word, and costs one
// heap block (or none, inside a TextPoolScope) instead of one per text.
template <size_t N>
class TextSet {
    static_assert(N <= 32);

public:
    bool has(size_t field) const noexcept { return (_present >> field) & 1; }
    std::optional<QString> get(size_t field) const {
        if (!has(field))
            return std::nullopt;
        const auto [at, size] = locate(field);
        if (size == 0)
            return QString::fromUtf8("", 0);
        // Another reference to the block, for the new text over its part.
        auto& block = const_cast<QString::DataPointer&>(_block.data_ptr());
        block.d_ptr()->ref();
        return QString(QString::DataPointer(block.d_ptr(), block.data() + at, size));
    }
    QStringView view(size_t field) const noexcept {
        if (!has(field))
            return {};
        const auto [at, size] = locate(field);
        return QStringView(_block.constData() + at, size);
    }
    // Sets or clears one text; the others keep theirs.
    void set(size_t field, const std::optional<QString>& text) {
        Builder b;
        for (size_t f = 0; f < N; ++f) {
            if (f == field) {
                if (text)
                    b.put(f, QStringView(*text));
            } else if (has(f)) {
                b.put(f, view(f));
            }
        }
        *this = b.finish();
    }

    // The block is in a canonical form, so equal sets have equal blocks.
    bool operator==(const TextSet& other) const noexcept {
        return _present == other._present && QStringView(_block) == QStringView(other._block);
    }

    // Collects the texts of a record as it is read, in any order, then makes
    // the set; on the stack up to a few hundred characters. A field put twice
    // keeps the last text.
    class Builder {
    public:
        Builder() noexcept {}
        void put(size_t field, QStringView text) {
            const qsizetype at = _buffer.size();
            _buffer.resize(at + text.size());
            std::copy_n(text.utf16(), text.size(), _buffer.data() + at);
            _spans[field] = Span{nullptr, uint32_t(at), uint32_t(text.size())};
            _present |= uint32_t(1) << field;
        }
        // The bytes are only pointed at, and widened straight into the set's
        // block when it is made: they must stay until finish().
        void putUtf8(size_t field, std::string_view utf8) {
            _spans[field] = Span{utf8.data(), 0, uint32_t(utf8.size())};
            _present |= uint32_t(1) << field;
        }
        TextSet finish() const {
            TextSet set;
            set._present = _present;
            if (!_present)
                return set;
            // A UTF-8 text has at least as many bytes as UTF-16 units, so its
            // byte count bounds its room and its length's header.
            qsizetype bound = 0;
            for (uint32_t left = _present; left; left &= left - 1) {
                const qsizetype size = _spans[size_t(std::countr_zero(left))].size;
                bound += headerSize(size) + size + 1;
            }
            // The last 0 is the block's own.
            BlockRoom block(bound - 1);
            char16_t* const start = block.data();
            char16_t* out = start;
            for (uint32_t left = _present; left; left &= left - 1) {
                const Span span = _spans[size_t(std::countr_zero(left))];
                if (!span.utf8) {
                    out = header(out, span.size);
                    out = std::copy_n(_buffer.constData() + span.at, span.size, out);
                } else if (span.size < 0x8000 &&
                           widenAscii(span.utf8, qsizetype(span.size), out + 1)) {
                    *out = char16_t(span.size);
                    out += 1 + span.size;
                } else {
                    const QString text = QString::fromUtf8(span.utf8, qsizetype(span.size));
                    out = header(out, uint32_t(text.size()));
                    out = std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(),
                                      out);
                }
                *out++ = u'\0';
            }
            set._block = block.finish(qsizetype(out - start) - 1);
            return set;
        }

    private:
        static char16_t* header(char16_t* out, uint32_t size) noexcept {
            if (size < 0x8000) {
                *out++ = char16_t(size);
            } else {
                *out++ = char16_t(0x8000 | (size >> 16));
                *out++ = char16_t(size & 0xFFFF);
            }
            return out;
        }
        // A text in the buffer (no bytes) or bytes to widen.
        struct Span {
            const char* utf8;
            uint32_t at;
            uint32_t size;
        };
        QVarLengthArray<char16_t, 256> _buffer;
        // Only the spans of the fields marked present are ever read.
        std::array<Span, N> _spans;
        uint32_t _present = 0;
    };

private:
    static constexpr qsizetype headerSize(qsizetype size) noexcept { return size < 0x8000 ? 1 : 2; }

    // Where a present field's text is in the block, and its length.
    std::pair<qsizetype, qsizetype> locate(size_t field) const noexcept {
        const int before = std::popcount(_present & ((uint32_t(1) << field) - 1));
        const char16_t* block = reinterpret_cast<const char16_t*>(_block.constData());
        qsizetype at = 0;
        for (int i = 0;; ++i) {
            qsizetype size = block[at];
            qsizetype header = 1;
            if (size & 0x8000) {
                size = ((size & 0x7FFF) << 16) | block[at + 1];
                header = 2;
            }
            if (i == before)
                return {at + header, size};
            at += header + size + 1;
        }
    }

    QString _block;
    uint32_t _present = 0;
};

}  // namespace json
