#pragma once

#include <QString>

// The engine's disk cache of this process: a folder of its own inside the
// data folder's "temp", readable by this user only, so no other account sees
// what was streamed and no other player process shares the files. It is
// removed when the process ends; a process that could not (it crashed or was
// killed) leaves its folder to the next player start, which removes the
// folders of every process that no longer runs.
class PlayerCacheFolder {
public:
    // "player-cache-" and the process id.
    static constexpr const char* kPrefix = "player-cache-";

    // The folder, made (mode 0700) on the first call, with the leftovers of
    // dead processes removed then. Empty when it cannot be made.
    static QString forThisProcess();

    // Removes the folders in `tempDir` whose process no longer runs; the
    // number removed.
    static int removeLeftovers(const QString& tempDir);

    // The folder of this process under `tempDir`.
    static QString pathFor(const QString& tempDir, long long pid);
};
