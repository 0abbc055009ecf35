#include "core/foundation/json_scan.h"

#include <string>

namespace jsonscan {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The index just past the string whose opening quote is at `at`, or the
// text's size when the string is not closed. Escapes are stepped over whole.
size_t skipString(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
}

}  // namespace

TooDeepError::TooDeepError(int limit)
    : std::runtime_error("JSON nested deeper than " + std::to_string(limit) + " levels") {}

bool deeperThan(std::string_view text, int limit) {
    // A value's level is one more than the containers around it, as simdjson
    // counts: 1024 empty arrays nest as deep as it accepts, and so do 1023
    // arrays around a number. A member name is no value.
    std::vector<bool> inObject;  // per open container; never longer than limit + 1
    bool expectName = false;
    const auto valueTooDeep = [&] { return int(inObject.size()) + 1 > limit; };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
            case '"':
                if (!expectName && valueTooDeep())
                    return true;
                i = skipString(text, i);
                continue;
            case '[':
            case '{':
                if (valueTooDeep())
                    return true;
                inObject.push_back(c == '{');
                expectName = c == '{';
                break;
            case ']':
            case '}':
                // A stray closing bracket is the parser's fault to report; it
                // must not let a deeper nesting after it pass.
                if (!inObject.empty())
                    inObject.pop_back();
                expectName = false;
                break;
            case ':':
                expectName = false;
                break;
            case ',':
                expectName = !inObject.empty() && inObject.back();
                break;
            default:
                if (isSpace(c))
                    break;
                // The first character of a number, a literal or junk: one value.
                if (valueTooDeep())
                    return true;
                while (i + 1 < text.size() && !isSpace(text[i + 1]) && text[i + 1] != ',' &&
                       text[i + 1] != ']' && text[i + 1] != '}' && text[i + 1] != ':' &&
                       text[i + 1] != '"' && text[i + 1] != '[' && text[i + 1] != '{')
                    ++i;
                break;
        }
        ++i;
    }
    return false;
}

void checkDepth(std::string_view text, int limit) {
    if (deeperThan(text, limit))
        throw TooDeepError(limit);
}

std::optional<Children> splitChildren(std::string_view text, char open) {
    const char close = open == '[' ? ']' : '}';
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i == text.size() || text[i] != open)
        return std::nullopt;
    Children out;
    size_t from = ++i;
    int depth = 0;  // below the container
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = skipString(text, i);
            continue;
        }
        if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (depth == 0 && c == ',') {
            // An empty child (",," or a trailing comma) is kept: its parser
            // reports the fault.
            out.items.push_back(trimmed(text.substr(from, i - from)));
            from = i + 1;
        } else if (depth == 0 && c == close) {
            const std::string_view last = trimmed(text.substr(from, i - from));
            if (!last.empty() || !out.items.empty())
                out.items.push_back(last);
            out.closed = true;
            out.rest = text.substr(i + 1);
            return out;
        }
        ++i;
    }
    // Cut short: what is left is the last child, as far as it goes.
    const std::string_view last = trimmed(text.substr(from));
    if (!last.empty())
        out.items.push_back(last);
    return out;
}

}  // namespace jsonscan
