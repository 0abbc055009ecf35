#pragma once

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "shared/widgets/item_actions.h"
#include "shared/widgets/item_menu_rows.h"

class ProviderScope;

// A function handed in from QML, run later by C++ only while `owner` (the
// component that handed it) still exists. None runs nothing.
item_actions::Action jsAction(const QJSValue& function, QObject* owner);

// The domain item a view passes as `item` (a QVariant holding a
// domain::MediaItem, as the rows' models give it); none for anything else.
std::optional<domain::MediaItem> mediaItemFromVariant(const QVariant& value);

// The item menu's rows and actions (MediaContextMenu draws them). The
// administrator flag (userProvider), the configured players and TV mode are
// watched, so the rows follow them while the menu is open. `context` is an
// item of the component that opened the menu: its page is the one whose
// presence the follow-up work checks, and the callbacks run while it exists.
class MediaContextMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY factsChanged)
    Q_PROPERTY(QString itemName READ itemName WRITE setItemName NOTIFY factsChanged)
    Q_PROPERTY(QString itemType READ itemType WRITE setItemType NOTIFY factsChanged)
    Q_PROPERTY(QString seriesId READ seriesId WRITE setSeriesId NOTIFY factsChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite WRITE setIsFavorite NOTIFY factsChanged)
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY factsChanged)
    Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY factsChanged)
    Q_PROPERTY(QJSValue playAction READ playAction WRITE setPlayAction NOTIFY factsChanged)
    Q_PROPERTY(QJSValue favoriteChangedAction READ favoriteChangedAction WRITE
                   setFavoriteChangedAction NOTIFY factsChanged)
    Q_PROPERTY(QJSValue metadataChangedAction READ metadataChangedAction WRITE
                   setMetadataChangedAction NOTIFY factsChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY factsChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit MediaContextMenuModel(QObject* parent = nullptr);
    // Over a scope of the caller's (tests); QML's go over the app's.
    MediaContextMenuModel(ProviderScope* scope, QObject* parent);

    QString itemId() const { return _itemId; }
    void setItemId(const QString& v);
    QString itemName() const { return _itemName; }
    void setItemName(const QString& v);
    QString itemType() const { return _itemType; }
    void setItemType(const QString& v);
    QString seriesId() const { return _seriesId; }
    void setSeriesId(const QString& v);
    bool isFavorite() const { return _isFavorite; }
    void setIsFavorite(bool v);
    QVariant item() const { return _item; }
    void setItem(const QVariant& v);
    QObject* context() const { return _context.data(); }
    void setContext(QObject* v);
    QJSValue playAction() const { return _play; }
    void setPlayAction(const QJSValue& v);
    QJSValue favoriteChangedAction() const { return _favoriteChanged; }
    void setFavoriteChangedAction(const QJSValue& v);
    QJSValue metadataChangedAction() const { return _metadataChanged; }
    void setMetadataChangedAction(const QJSValue& v);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& v);

    bool isAdmin() const;
    QVariantList rows() const { return item_menu::toVariantList(_rows); }
    const QList<item_menu::MenuRow>& menuRows() const { return _rows; }

    // Runs the row at `index` (its menu has closed already); false when there
    // is no such row or it does nothing.
    Q_INVOKABLE bool activate(int index);

    // What the actions go through; set by tests, else made from the scope.
    void setServices(std::function<ItemActionServices()> services);

Q_SIGNALS:
    void factsChanged();
    void rowsChanged();

private:
    void rebuild();
    ItemActionServices services() const;

    QPointer<ProviderScope> _scope;
    std::function<ItemActionServices()> _services;
    QString _itemId;
    QString _itemName;
    QString _itemType;
    QString _seriesId;
    bool _isFavorite = false;
    QVariant _item;
    QPointer<QObject> _context;
    QJSValue _play;
    QJSValue _favoriteChanged;
    QJSValue _metadataChanged;
    QString _localeName = QStringLiteral("en");
    QList<item_menu::MenuRow> _rows;
    QList<ExternalPlayer> _players;
};

// The library menu's rows and actions (LibraryContextMenu draws them).
// `anchorContext` is the component that opened the menu.
class LibraryContextMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString libraryId READ libraryId WRITE setLibraryId NOTIFY factsChanged)
    Q_PROPERTY(QString libraryName READ libraryName WRITE setLibraryName NOTIFY factsChanged)
    Q_PROPERTY(QJSValue openAction READ openAction WRITE setOpenAction NOTIFY factsChanged)
    Q_PROPERTY(QJSValue shuffleAction READ shuffleAction WRITE setShuffleAction NOTIFY rowsChanged)
    Q_PROPERTY(QObject* anchorContext READ anchorContext WRITE setAnchorContext NOTIFY factsChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY factsChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit LibraryContextMenuModel(QObject* parent = nullptr);
    LibraryContextMenuModel(ProviderScope* scope, QObject* parent);

    QString libraryId() const { return _libraryId; }
    void setLibraryId(const QString& v);
    QString libraryName() const { return _libraryName; }
    void setLibraryName(const QString& v);
    QJSValue openAction() const { return _open; }
    void setOpenAction(const QJSValue& v);
    QJSValue shuffleAction() const { return _shuffle; }
    void setShuffleAction(const QJSValue& v);
    QObject* anchorContext() const { return _anchor.data(); }
    void setAnchorContext(QObject* v);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& v);

    QVariantList rows() const { return item_menu::toVariantList(_rows); }
    const QList<item_menu::MenuRow>& menuRows() const { return _rows; }
    Q_INVOKABLE bool activate(int index);

    void setServices(std::function<ItemActionServices()> services);

Q_SIGNALS:
    void factsChanged();
    void rowsChanged();

private:
    void rebuild();
    ItemActionServices services() const;

    QPointer<ProviderScope> _scope;
    std::function<ItemActionServices()> _services;
    QString _libraryId;
    QString _libraryName;
    QJSValue _open;
    QJSValue _shuffle;
    QPointer<QObject> _anchor;
    QString _localeName = QStringLiteral("en");
    QList<item_menu::MenuRow> _rows;
};

// The favourite or the played button's press (MediaFavoriteButton and
// MediaPlayedButton): `mark` is the item's current mark as the caller knows
// it; a press sends its opposite. `changedAction` runs after the server
// accepted; the toast shows while `button` is on screen.
class MediaMarkToggle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "favorite" or "played".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    Q_PROPERTY(bool mark READ mark WRITE setMark NOTIFY changed)
    Q_PROPERTY(QJSValue changedAction READ changedAction WRITE setChangedAction NOTIFY changed)
    Q_PROPERTY(QObject* button READ button WRITE setButton NOTIFY changed)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY changed)
public:
    explicit MediaMarkToggle(QObject* parent = nullptr);
    MediaMarkToggle(ProviderScope* scope, QObject* parent);

    QString kind() const { return _kind; }
    void setKind(const QString& v);
    QString itemId() const { return _itemId; }
    void setItemId(const QString& v);
    bool mark() const { return _mark; }
    void setMark(bool v);
    QJSValue changedAction() const { return _changedAction; }
    void setChangedAction(const QJSValue& v);
    QObject* button() const { return _button.data(); }
    void setButton(QObject* v);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& v);

    // The press: starts the request and returns at once.
    Q_INVOKABLE void toggle();
    void setServices(std::function<ItemActionServices()> services);

Q_SIGNALS:
    void changed();

private:
    QPointer<ProviderScope> _scope;
    std::function<ItemActionServices()> _services;
    QString _kind = QStringLiteral("favorite");
    QString _itemId;
    bool _mark = false;
    QJSValue _changedAction;
    QPointer<QObject> _button;
    QString _localeName = QStringLiteral("en");
};
