/*
 * Emits the one compiled copy of each nlohmann template the header declares extern; the two lists
 * must match, or callers can fail to link.
 */
#include "core/foundation/ordered_json.h"

template class nlohmann::detail::serializer<nlohmann::ordered_json>;
// The parser reads its tokens from a lexer over the same input adapter, so each adapter type needs
// both.
template class nlohmann::detail::lexer<
    nlohmann::ordered_json, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;
template class nlohmann::detail::parser<
    nlohmann::ordered_json, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;
template class nlohmann::detail::lexer<nlohmann::ordered_json,
                                       nlohmann::detail::iterator_input_adapter<const char*>>;
template class nlohmann::detail::parser<nlohmann::ordered_json,
                                        nlohmann::detail::iterator_input_adapter<const char*>>;
