#pragma once

// nlohmann's ordered_json, whose parser and serializer are compiled once, in
// ordered_json.cpp, instead of in every file that parses or writes JSON (they
// were most of the object code, and half the compile time, of such a file).
// Include this instead of <nlohmann/json.hpp>. basic_json itself is left out:
// instantiating all of it costs that one file more memory than it saves others.
#include <nlohmann/json.hpp>
#include <string>

extern template class nlohmann::detail::serializer<nlohmann::ordered_json>;
// Text from a std::string and from a character range or literal.
extern template class nlohmann::detail::lexer<
    nlohmann::ordered_json, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;
extern template class nlohmann::detail::parser<
    nlohmann::ordered_json, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>;
extern template class nlohmann::detail::lexer<
    nlohmann::ordered_json, nlohmann::detail::iterator_input_adapter<const char*>>;
extern template class nlohmann::detail::parser<
    nlohmann::ordered_json, nlohmann::detail::iterator_input_adapter<const char*>>;
