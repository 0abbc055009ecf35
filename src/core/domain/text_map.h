#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace domain {

// Text-to-text map that keeps the order it was read or built in: header names,
// provider ids, command arguments. The server's wire records and the domain
// share it.
using TextMap = std::vector<std::pair<QString, QString>>;

}  // namespace domain
