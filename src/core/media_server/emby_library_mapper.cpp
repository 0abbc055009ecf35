/*
 * Copies one library record into its domain form, turning a missing collection type into an empty
 * string.
 */
#include "core/media_server/emby_library_mapper.h"

domain::MediaLibrary EmbyLibraryMapper::toDomain(const api::MediaLibrary& library) {
    domain::MediaLibrary d;
    d.id = library.id;
    d.name = library.name;
    d.collectionType = library.collectionType.value_or(QString());
    d.imageTag = library.primaryImageTag ? library.primaryImageTag : library.imageTag;
    return d;
}
