#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

// Looks at JSON text before a parser builds anything of it. The tree parsers
// (nlohmann's ordered_json) and everything done to their trees afterwards
// (copies, comparisons, writing) recurse once per level, so a text nested some
// tens of thousands of levels deep, as a server or anything on its path may
// send, would overflow the stack: every reader of outside JSON refuses such a
// text first. The scan is one pass without allocation.
namespace jsonscan {

// The deepest nesting of arrays and objects a reader of outside JSON accepts:
// that of simdjson's own parser, so every reader accepts the same texts.
inline constexpr int kMaxDepth = 1024;

class TooDeepError : public std::runtime_error {
public:
    explicit TooDeepError(int limit);
};

// Whether a value of the text lies deeper than `limit`: a value's level is one
// more than the arrays and objects around it (simdjson's count; brackets inside
// strings do not count, member names are no values). Stops at the first level
// past the limit. Text that is not JSON at all is scanned the same way; its
// faults are the parser's to find.
bool deeperThan(std::string_view text, int limit = kMaxDepth);
// Throws TooDeepError when the text nests deeper than `limit`.
void checkDepth(std::string_view text, int limit = kMaxDepth);

// The direct children of the array or object a text holds, found without
// parsing them: each element of an array, each member ("name": value) of an
// object, as it stands in the text with the white space around it trimmed.
// Lets a reader keep the good children of a text whose other children are
// broken. A child broken so that it hides the end of a string or a bracket
// takes the children after it along, and a text cut short ends in a child cut
// short: the parser of each child finds those.
struct Children {
    std::vector<std::string_view> items;
    // Whether the container's closing bracket was found; `rest` follows it.
    bool closed = false;
    std::string_view rest;
};
// Nothing when the text (after white space) does not start with `open`, '[' or '{'.
std::optional<Children> splitChildren(std::string_view text, char open);

}  // namespace jsonscan
