/*
 * Holds a promise open until mpv_terminate_destroy has returned, so copies of its future outlive
 * the object.
 */
#include "features/player/engine/mpv_handle.h"

#include "features/player/engine/mpv_library.h"

MpvHandle::MpvHandle(mpv_handle* handle) : _handle(handle) {
    _destroyed.start();
    _future = _destroyed.future();
}

MpvHandle::~MpvHandle() {
    if (_handle)
        mpv().mpv_terminate_destroy(_handle);
    _destroyed.finish();
}
