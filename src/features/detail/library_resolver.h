#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/api/api_request.h"
#include "core/api/models/media_item_library.h"
#include "core/domain/media_item.h"
#include "core/domain/media_library.h"

class EmbyApi;

namespace detail_library {

// The library a genre or studio tap of `item` belongs to: a library of
// `libraries` by identity, else the first ancestor with a collection type
// (asked of the server), else the fallback library; every step logged on
// "UI". Never fails: a failed request ends in the fallback.
QCoro::Task<api::MediaLibrary> resolveLibraryFor(domain::MediaItem item,
                                                 QList<domain::MediaLibrary> libraries,
                                                 std::shared_ptr<EmbyApi> api, CancelToken cancel);

// {"id", "name", "collectionType"}: the form the library page takes.
QVariantMap toVariant(const api::MediaLibrary& library);

}  // namespace detail_library

// The resolver a filtered library page asks for the library to use. It runs
// once; `resolved` tells the answer (the page's cancel token ends a request
// still open when the detail page closes).
class LibraryResolver : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isResolved READ isResolved NOTIFY resolved)
    Q_PROPERTY(QVariantMap library READ library NOTIFY resolved)
public:
    LibraryResolver(domain::MediaItem item, QList<domain::MediaLibrary> libraries,
                    std::shared_ptr<EmbyApi> api, std::stop_token cancel,
                    QObject* parent = nullptr);

    bool isResolved() const { return _library.has_value(); }
    QVariantMap library() const;
    // Starts the resolution (once; later calls do nothing).
    Q_INVOKABLE void resolve();

Q_SIGNALS:
    void resolved(const QVariantMap& library);

private:
    static QCoro::Task<> run(QPointer<LibraryResolver> self, domain::MediaItem item,
                             QList<domain::MediaLibrary> libraries, std::shared_ptr<EmbyApi> api,
                             std::stop_token cancel);

    domain::MediaItem _item;
    QList<domain::MediaLibrary> _libraries;
    std::shared_ptr<EmbyApi> _api;
    std::stop_token _cancel;
    bool _started = false;
    std::optional<api::MediaLibrary> _library;
};
