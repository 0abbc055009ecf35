#pragma once

#include <QString>

#include <mpv/client.h>
#include <mpv/render.h>

// libmpv, loaded when a playback first needs it rather than when the process
// starts: libmpv pulls in the whole decoder stack (about 250 libraries and
// 50 MB), which a main window that only browses never uses. Once loaded it
// stays loaded for the life of the process.
namespace mpv_library {

// The functions of libmpv the player calls, resolved from the loaded library.
struct Api {
#define ZIRV_MPV_FUNCTIONS(X)                 \
    X(mpv_create)                             \
    X(mpv_initialize)                         \
    X(mpv_terminate_destroy)                  \
    X(mpv_error_string)                       \
    X(mpv_set_option_string)                  \
    X(mpv_request_log_messages)               \
    X(mpv_observe_property)                   \
    X(mpv_set_wakeup_callback)                \
    X(mpv_wait_event)                         \
    X(mpv_command_node_async)                 \
    X(mpv_set_property_async)                 \
    X(mpv_get_property_async)                 \
    X(mpv_render_context_create)              \
    X(mpv_render_context_set_update_callback) \
    X(mpv_render_context_update)              \
    X(mpv_render_context_render)              \
    X(mpv_render_context_free)
#define ZIRV_MPV_POINTER(name) decltype(&::name) name = nullptr;
    ZIRV_MPV_FUNCTIONS(ZIRV_MPV_POINTER)
#undef ZIRV_MPV_POINTER
};

// Where the library is looked for, in order: the one the build was made
// against, then its name for the dynamic loader's search.
QStringList candidates();

// Whether a library file to load is there, without loading it: the main
// window's start-up check.
bool isPresent(QString* error = nullptr);

// Loads the library once (safe from any thread). False, with the reason, when
// it cannot be loaded or lacks a function; a later call tries again.
bool load(QString* error = nullptr);
bool isLoaded();

// The loaded library's functions, loading it first. Throws std::runtime_error
// with the reason when it cannot be loaded.
const Api& api();

}  // namespace mpv_library

// The player's calls read as libmpv's own: mpv().mpv_create().
inline const mpv_library::Api& mpv() {
    return mpv_library::api();
}
