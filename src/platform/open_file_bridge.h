#pragma once

#include <QString>
#include <functional>

// The channel "zirv.open_file" between the program's processes: the main
// window serves it on a per-user local socket, and a process that the system
// starts for a video file hands the file to it instead of opening a window of
// its own. One main window serves at a time.
//
// Messages are single lines of JSON, {"method": ..., "args": ...}, each
// answered by the line "ok": "onFileOpened" with the file's path as args, and
// "releaseOpenFile", which asks the main window to let go of files the system
// handed it (nothing is held open on this platform, so it is only answered).
class OpenFileBridge {
public:
    using Callback = std::function<void(const QString& path)>;

    static constexpr const char* kChannelName = "zirv.open_file";

    // The socket: "zirv.open_file" in $XDG_RUNTIME_DIR, or, when that is
    // unset, in a folder of this user's own (mode 0700) below the temporary
    // folder.
    static QString socketPath();

    // Serves the channel from this process (once; a later call only replaces
    // the callback): "onFileOpened" with a non-empty path calls `callback`
    // with it on the UI thread. A stale socket left by a process that died is
    // replaced. False (with the reason in `error`) when another process serves
    // the channel already or the socket cannot be made.
    static bool listenForOpenedFiles(Callback callback, QString* error = nullptr);

    // Whether this process serves the channel.
    static bool isListening();

    // Offers `path` to the process that serves the channel and waits (blocking,
    // at most `timeoutMs` per step) for its answer; true when it took the
    // file. Runs on any thread but the one that serves the channel.
    static bool handToRunningInstance(const QString& path, int timeoutMs = 3000);

    // Sends "releaseOpenFile" without waiting; every failure (no server, a
    // broken connection) is ignored.
    static void releaseAll();

    // Tests only: stop serving and forget the callback.
    static void stopListeningForTesting();
};
