#pragma once

#include "core/api/models/media_item_library.h"
#include "core/domain/media_library.h"

struct EmbyLibraryMapper {
    // The image tag prefers the library's primary tag; count, server and the
    // domain's own primary tag stay absent.
    static domain::MediaLibrary toDomain(const api::MediaLibrary& library);
};
