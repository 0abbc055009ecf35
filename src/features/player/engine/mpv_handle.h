#pragma once

#include <mpv/client.h>

#include <QFuture>
#include <QPromise>
#include <memory>

// The one libmpv core of a player, shared between its controller and the
// video view's renderer: the core may only end once no render context uses
// it any more, so whichever of the two lets go last ends it. Ending blocks
// until the core's threads have stopped; destroyed() finishes after that.
class MpvHandle {
public:
    explicit MpvHandle(mpv_handle* handle);
    ~MpvHandle();
    MpvHandle(const MpvHandle&) = delete;
    MpvHandle& operator=(const MpvHandle&) = delete;

    mpv_handle* get() const { return _handle; }
    QFuture<void> destroyed() const { return _future; }

private:
    mpv_handle* _handle;
    QPromise<void> _destroyed;
    QFuture<void> _future;
};

using MpvHandlePtr = std::shared_ptr<MpvHandle>;
