#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "features/detail/detail_types.h"

class EmbyApi;
class ProviderScope;
class ZirvConfig;

// The colour state of the poster background: starts at 0xFF151515 and takes
// the poster's dominant colour once it is known: from "dominant_colors"
// when the item's id and primary tag are cached there, else computed from
// the poster decoded 300 px wide, off the UI thread, stored without waiting
// and reported through `colorReported`. It runs when it starts and whenever
// the item's id or primary tag changes; an attempt that finishes after a
// newer one began, or after the section went, changes nothing. Without a
// primary tag nothing happens; a poster that does not load ends the attempt.
class PosterBackgroundState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY backgroundColorChanged)
public:
    // The poster file of an address (without its token), from the disk
    // image cache or downloaded into it; throws when it cannot be had.
    using FetchFile = std::function<QCoro::Task<QString>(QString address)>;

    explicit PosterBackgroundState(QObject* parent = nullptr);
    PosterBackgroundState(ProviderScope& scope, QObject* parent = nullptr);
    PosterBackgroundState(ZirvConfig& config, std::shared_ptr<EmbyApi> api, FetchFile fetch,
                          QObject* parent = nullptr);

    static constexpr QRgb kDefaultColor = 0xFF151515;

    QVariant item() const;
    void setItem(const QVariant& item);
    void setMediaItem(const domain::MediaItem& item);
    QColor backgroundColor() const { return _color; }
    // Counts the attempts that have finished (with a colour or without).
    int finishedAttempts() const { return _finished; }

    static FetchFile fetchFromImageCache(ProviderScope& scope);

Q_SIGNALS:
    void itemChanged();
    void backgroundColorChanged();
    // A colour is known (cached or computed).
    void colorReported(const QColor& color);
    void attemptFinished();

private:
    void useScope(ProviderScope& scope);
    void start();
    void apply(const QColor& color);
    static QCoro::Task<> extract(QPointer<PosterBackgroundState> self, quint64 generation,
                                 QString address, QString key);

    ZirvConfig* _config = nullptr;
    std::shared_ptr<EmbyApi> _api;
    FetchFile _fetch;
    std::optional<domain::MediaItem> _item;
    QString _itemId;
    std::optional<QString> _primaryTag;
    QColor _color = QColor::fromRgba(kDefaultColor);
    quint64 _generation = 0;
    int _finished = 0;
};
