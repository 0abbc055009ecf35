#pragma once

#include <QCoro/QCoroTask>

#include "core/sync/sync_payload.h"

class ProviderScope;

// What applying a received document led to.
enum class SyncImportOutcome {
    // The document's active server's stored sign-in is now the session.
    signedIn,
    // Written and reloaded; nobody was signed in by it.
    applied,
};

// A received document (a backup file, the LAN transfer) applied to the app:
// written through SyncPayloadApplier into the account store and the settings
// file, then the saved servers, the active server and the display, locale
// and subtitle settings reloaded. With `restoreSignIn` a document that names
// an active server then restores that server's stored sign-in, pointing the
// client at the address the document gives for it. Throws what the applier
// throws (nothing has been written then).
QCoro::Task<SyncImportOutcome> applySyncPayload(ProviderScope& scope, SyncPayload payload,
                                                bool restoreSignIn);
