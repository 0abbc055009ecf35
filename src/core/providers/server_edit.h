#pragma once

#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/server_config.h"

class ProviderScope;

// The picker's edit of a saved server: the entry takes the new address and
// display name (an empty name keeps the stored one) through
// serverConfigsProvider. When the address changed, the new address is probed
// before the stored sign-in is trusted again: it stays only when the server
// there answers with the entry's recorded server id. Any other answer, no
// answer, or an entry without a recorded id removes the five sign-in keys of
// the entry. An answer also records that server's id in the entry, so that a
// later sign-in there is known to belong to it. Nothing connects, and the
// app-wide client stays where it is. A later edit of the same entry
// supersedes the probe of an earlier one.
//
// Gives the entry as saved (before the probe's outcome); throws what the
// saving throws.
QCoro::Task<domain::ServerConfig> editSavedServer(ProviderScope& scope, domain::ServerConfig config,
                                                  QString url, std::optional<QString> customName);
