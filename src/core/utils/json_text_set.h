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

// Room for a text of a known length, written in place: from the active
// TextPool's blocks when there is one, else a QString of its own.
// Two plain ASCII texts in one heap block, each a QString over its part and
// ended by a 0, for records read by the thousand that hold two texts; nothing
// when either is empty or not plain ASCII.
std::optional<std::pair<QString, QString>> asciiPair(std::string_view first,
                                                     std::string_view second);

// A block of several texts (see TextSet): shared through the thread's active
// TextPool with an equal block read before, else copied, into the pool's
// blocks when there is a pool.
QString pooledBlock(QStringView text);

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
        Builder() noexcept { _spans.fill(Span{}); }
        void put(size_t field, QStringView text) {
            const qsizetype at = _buffer.size();
            _buffer.resize(at + text.size());
            std::copy_n(text.utf16(), text.size(), _buffer.data() + at);
            _spans[field] = Span{uint32_t(at), int32_t(text.size())};
        }
        void putUtf8(size_t field, std::string_view utf8) {
            const qsizetype at = _buffer.size();
            const qsizetype n = qsizetype(utf8.size());
            _buffer.resize(at + n);
            if (widenAscii(utf8.data(), n, _buffer.data() + at)) {
                _spans[field] = Span{uint32_t(at), int32_t(n)};
                return;
            }
            _buffer.resize(at);
            put(field, QString::fromUtf8(utf8.data(), n));
        }
        TextSet finish() const {
            TextSet set;
            qsizetype total = 0;
            for (size_t f = 0; f < N; ++f) {
                if (_spans[f].size >= 0) {
                    set._present |= uint32_t(1) << f;
                    total += headerSize(_spans[f].size) + _spans[f].size + 1;
                }
            }
            if (!set._present)
                return set;
            QVarLengthArray<char16_t, 512> block(total);
            char16_t* out = block.data();
            for (size_t f = 0; f < N; ++f) {
                const Span span = _spans[f];
                if (span.size < 0)
                    continue;
                if (span.size < 0x8000) {
                    *out++ = char16_t(span.size);
                } else {
                    *out++ = char16_t(0x8000 | (uint32_t(span.size) >> 16));
                    *out++ = char16_t(uint32_t(span.size) & 0xFFFF);
                }
                out = std::copy_n(_buffer.constData() + span.at, span.size, out);
                *out++ = u'\0';
            }
            // The last 0 is the block's own.
            set._block = pooledBlock(QStringView(block.constData(), total - 1));
            return set;
        }

    private:
        struct Span {
            uint32_t at = 0;
            int32_t size = -1;  // -1 for a missing text
        };
        QVarLengthArray<char16_t, 512> _buffer;
        std::array<Span, N> _spans;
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
