#pragma once

#include <string_view>

// One row of the message catalogue: the key and its text in each language.
// An empty text means "not translated yet" and falls back to English.
struct AppLocalizationsRow {
    std::string_view key;
    std::string_view en;
    std::string_view ja;
    std::string_view ko;
    std::string_view zh;
    std::string_view zhTW;
};

// The whole catalogue, sorted by key.
const AppLocalizationsRow* appLocalizationsRows();
int appLocalizationsRowCount();
