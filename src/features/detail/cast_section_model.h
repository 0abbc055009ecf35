#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <memory>

#include "core/domain/media_item.h"

class EmbyApi;

// The cast row of a detail page: the first 15 people of the item (every
// kind, in the item's order) with their portraits' addresses, and the
// row's sizes. Scale: 1 on phones, else the desktop scale factor, 1.25 in
// TV mode.
class CastSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item's domain::MediaItem.
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(
        double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY changed)
    // One map a person: personId, name, role ("" for none), imageUrl ("" without a tag).
    Q_PROPERTY(QVariantList people READ people NOTIFY changed)
    Q_PROPERTY(bool mobile READ mobile NOTIFY changed)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double portraitSize READ portraitSize NOTIFY changed)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
    Q_PROPERTY(double itemExtent READ itemExtent NOTIFY changed)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY changed)

public:
    static constexpr int kMaxPeople = 15;

    explicit CastSectionModel(QObject* parent = nullptr);

    // The people shown.
    static QList<domain::MediaPerson> shownPeople(const QList<domain::MediaPerson>& people);
    static double scaleFor(bool mobile, bool tv, double desktopScale);

    QVariant item() const { return _item; }
    void setItem(const QVariant& item);
    double windowWidth() const { return _width; }
    void setWindowWidth(double width);
    double devicePixelRatio() const { return _dpr; }
    void setDevicePixelRatio(double ratio);

    QVariantList people() const;
    bool mobile() const;
    double scale() const;
    double portraitSize() const { return 70 * scale(); }
    double cardWidth() const { return 90 * scale(); }
    double itemExtent() const { return 102 * scale(); }
    double rowHeight() const { return mobile() ? 150 : 150 * scale(); }

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<EmbyApi> _api;
    QVariant _item;
    double _width = 0;
    double _dpr = 1;
};
