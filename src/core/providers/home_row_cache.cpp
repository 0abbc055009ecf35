#include "core/providers/home_row_cache.h"

#include "core/providers/provider_logger.h"
#include "core/utils/json_read.h"

namespace home_rows {

bool isUnparsable(const std::exception_ptr& error) {
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const JsonParseError&) {
        return true;
    } catch (...) {
    }
    return false;
}

QString describe(const std::exception_ptr& error) {
    return ProviderLogger::describe(error);
}

bool mediaItemsUnchanged(const QList<domain::MediaItem>& stored,
                         const QList<domain::MediaItem>& fresh) {
    if (stored.size() != fresh.size()) {
        return false;
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const domain::MediaItem& a = stored.at(i);
        const domain::MediaItem& b = fresh.at(i);
        if (a.id != b.id) {
            return false;
        }
        if (a.etag && b.etag && *a.etag != *b.etag) {
            return false;
        }
        if (a.imageTag != b.imageTag || a.backdropImageTag != b.backdropImageTag) {
            return false;
        }
    }
    return true;
}

}  // namespace home_rows
