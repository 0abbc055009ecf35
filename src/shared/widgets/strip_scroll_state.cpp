/*
 * Compares a strip's offset with its two ends and signals only a changed result.
 */
#include "shared/widgets/strip_scroll_state.h"

namespace strip_scroll {

std::optional<Flags> flagsOf(bool shown, bool attached, double offset, double maxOffset) {
    if (!shown || !attached)
        return std::nullopt;
    // An offset of 0 of 300 gives {false, true}, 300 of 300 gives {true, false}, and 0 of 0 gives
    // neither.
    return Flags{offset > 0, offset < maxOffset};
}

}  // namespace strip_scroll

void StripScrollState::check(bool shown, bool attached, double offset, double maxOffset) {
    const std::optional<strip_scroll::Flags> next =
        strip_scroll::flagsOf(shown, attached, offset, maxOffset);
    if (!next || *next == _flags)
        return;
    _flags = *next;
    Q_EMIT flagsChanged();
}

#include "moc_strip_scroll_state.cpp"
