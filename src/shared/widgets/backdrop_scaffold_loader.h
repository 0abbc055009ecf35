#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>

#include "shared/widgets/backdrops.h"

// When a page scaffold asks for backdrops: once, after the first frame drawn
// with it, when `loadBackdrops` is on; and whenever the backdrop switch turns
// on after having been off, whatever `loadBackdrops` says. Placed inside the
// scaffold (it draws nothing) with the Backdrops singleton:
//
//     BackdropScaffoldLoader { backdrops: Backdrops; loadBackdrops: ...; itemTypes: ... }
class BackdropScaffoldLoader : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Backdrops* backdrops READ backdrops WRITE setBackdrops NOTIFY backdropsChanged)
    Q_PROPERTY(bool loadBackdrops MEMBER _loadBackdrops NOTIFY loadBackdropsChanged)
    // The server's type names whose backdrops to use; "Movie" and "Series" when empty.
    Q_PROPERTY(QStringList itemTypes MEMBER _itemTypes NOTIFY itemTypesChanged)
    // The first-frame request has been made (or was not due).
    Q_PROPERTY(bool firstFrameHandled READ firstFrameHandled NOTIFY firstFrameHandledChanged)
public:
    explicit BackdropScaffoldLoader(QQuickItem* parent = nullptr);

    Backdrops* backdrops() const { return _backdrops; }
    void setBackdrops(Backdrops* backdrops);
    bool firstFrameHandled() const { return _firstFrameHandled; }

Q_SIGNALS:
    void backdropsChanged();
    void loadBackdropsChanged();
    void itemTypesChanged();
    void firstFrameHandledChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watchWindow(QQuickWindow* window);
    void onFirstFrame();
    void onEnabledChanged();
    void load();

    QPointer<Backdrops> _backdrops;
    bool _loadBackdrops = false;
    QStringList _itemTypes;
    bool _firstFrameHandled = false;
    // The switch as last seen; a change to on from off asks for a load.
    bool _lastEnabled = false;
    QMetaObject::Connection _frame;
    QMetaObject::Connection _enabled;
};
