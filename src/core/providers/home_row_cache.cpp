/*
 * Tells whether a freshly fetched row differs from the one already held, and sorts and describes
 * the errors met when a stored entry is read back. The public overloads for domain items and
 * server records forward to two shared templates, which walk both lists in step and stop at the
 * first difference. Both templates rest on one test of id and entity tag, and the stricter one
 * adds the images. Nothing here keeps state.
 */
#include "core/providers/home_row_cache.h"

#include "core/providers/provider_logger.h"
#include "core/utils/json_read.h"

namespace home_rows {

bool isUnparsable(const std::exception_ptr& error) {
    if (!error) {
        return false;
    }
    // An exception_ptr does not reveal its type, so the error is thrown again and the handler that
    // catches it gives the answer.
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

namespace {

// The primary image tag of either kind of item.
const std::optional<QString>& primaryTag(const domain::MediaItem& item) {
    // The two record types name this field differently; the overloads let one template read
    // either.
    return item.imageTag;
}
const std::optional<QString>& primaryTag(const api::MediaItem& item) {
    return item.primaryImageTag;
}

template <typename Item>
bool sameIdAndTag(const Item& a, const Item& b) {
    // With equal ids, tags "a" and "b" differ, while "a" against an absent tag still matches.
    return a.id == b.id && !(a.etag && b.etag && *a.etag != *b.etag);
}

template <typename Item>
bool itemsAndImagesUnchanged(const QList<Item>& stored, const QList<Item>& fresh) {
    if (stored.size() != fresh.size()) {
        return false;
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const Item& a = stored.at(i);
        const Item& b = fresh.at(i);
        if (!sameIdAndTag(a, b)) {
            return false;
        }
        // Unlike the entity tag, an image tag on one side and none on the other counts as a
        // change.
        if (primaryTag(a) != primaryTag(b) || a.backdropImageTag != b.backdropImageTag) {
            return false;
        }
    }
    return true;
}

// Leaves the images out, so a new backdrop under the same id and entity tag is no change.
template <typename Item>
bool idsAndTagsOf(const QList<Item>& current, const QList<Item>& next) {
    if (current.size() != next.size()) {
        return false;
    }
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (!sameIdAndTag(current.at(i), next.at(i))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool mediaItemsUnchanged(const QList<domain::MediaItem>& stored,
                         const QList<domain::MediaItem>& fresh) {
    return itemsAndImagesUnchanged(stored, fresh);
}

bool mediaItemsUnchanged(const QList<api::MediaItem>& stored, const QList<api::MediaItem>& fresh) {
    return itemsAndImagesUnchanged(stored, fresh);
}

bool idsAndTagsUnchanged(const QList<domain::MediaItem>& current,
                         const QList<domain::MediaItem>& next) {
    return idsAndTagsOf(current, next);
}

bool idsAndTagsUnchanged(const QList<api::MediaItem>& current, const QList<api::MediaItem>& next) {
    return idsAndTagsOf(current, next);
}

}  // namespace home_rows
