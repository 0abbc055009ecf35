#include "features/player/engine/mpv_handle.h"

MpvHandle::MpvHandle(mpv_handle* handle) : _handle(handle) {
    _destroyed.start();
    _future = _destroyed.future();
}

MpvHandle::~MpvHandle() {
    if (_handle)
        mpv_terminate_destroy(_handle);
    _destroyed.finish();
}
