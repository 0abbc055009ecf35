#pragma once

#include <QChar>
#include <QStringView>

// Shared between AppLogger and its outputs; not for other callers.
namespace logging_internal {
bool consoleEnabled();

// The most bytes appendUtf8() writes for a text of this many UTF-16 units.
constexpr qsizetype utf8Space(qsizetype units) {
    return units * 3;
}

// Writes the text as UTF-8 at `out` and returns the end: the bytes QString::toUtf8()
// gives (a surrogate without its other half becomes "?"), without a QByteArray.
inline char* appendUtf8(char* out, QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            *out++ = '?';
        }
    }
    return out;
}
}  // namespace logging_internal
