#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "core/domain/server_config.h"
#include "features/auth/server_picker_rules.h"

class ProviderScope;

// The cards of the picker: the saved servers that match the query, in the
// saved order.
class ServerCardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("QuickServerSelectViewModel.cards makes it")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        DisplayNameRole,
        UrlRole,
        AddressRole,
        NameHintRole,
        IsCurrentRole,
        AvatarUrlRole,
        // A list of {kind, key, count}; empty: no counts bar.
        CountEntriesRole,
    };

    struct Card {
        domain::ServerConfig config;
        bool isCurrent = false;
        QString avatarUrl;
        QList<server_picker::CountEntry> counts;

        bool operator==(const Card&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_cards.size()); }
    const QList<Card>& cards() const { return _cards; }
    // A new list resets the model; the same servers in the same order only
    // announce the rows that changed.
    void setCards(QList<Card> cards);

Q_SIGNALS:
    void countChanged();

private:
    QList<Card> _cards;
};

// QuickServerSelectDialog's state: the search, the current server and the
// cards with their counts, and the edits and deletions made in the dialog
// (through serverConfigsProvider, never by choosing a server). Choosing a
// card or the add-server row is the caller's business: the dialog hands the
// server back and closes.
class QuickServerSelectViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString currentServerId READ currentServerId WRITE setCurrentServerId NOTIFY
                   currentServerIdChanged)
    Q_PROPERTY(bool showSearch READ showSearch WRITE setShowSearch NOTIFY showSearchChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool hasServers READ hasServers NOTIFY serversChanged)
    Q_PROPERTY(ServerCardModel* cards READ cards CONSTANT)
    // One of the shown cards is the current server's.
    Q_PROPERTY(bool currentShown READ currentShown NOTIFY currentShownChanged)
    // Outside TV mode only: cards have edit and delete buttons.
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged)
public:
    explicit QuickServerSelectViewModel(QObject* parent = nullptr);
    explicit QuickServerSelectViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~QuickServerSelectViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

    const QString& currentServerId() const { return _currentServerId; }
    void setCurrentServerId(const QString& id);
    bool showSearch() const { return _showSearch; }
    // Turning the search off clears the query.
    void setShowSearch(bool show);
    const QString& searchQuery() const { return _searchQuery; }
    void setSearchQuery(const QString& query);
    bool hasServers() const;
    ServerCardModel* cards() { return &_cards; }
    bool currentShown() const { return _currentShown; }
    bool canEdit() const;

    Q_INVOKABLE void toggleSearch() { setShowSearch(!_showSearch); }
    // The saved server as QML reads it (serverConfigMap); empty for an unknown id.
    Q_INVOKABLE QVariantMap server(const QString& id) const;
    // Whether an address typed in the edit dialog may be saved.
    Q_INVOKABLE static bool isAddressValid(const QString& url) { return !url.trimmed().isEmpty(); }
    // Saves the edit (without waiting; see editSavedServer) and gives the
    // display name of the edited server for the toast; "" when the address
    // is refused or the server is not saved.
    Q_INVOKABLE QString saveEdit(const QString& id, const QString& displayName, const QString& url);
    // Deletes the saved server (without waiting).
    Q_INVOKABLE void deleteServer(const QString& id);

Q_SIGNALS:
    void currentServerIdChanged();
    void showSearchChanged();
    void searchQueryChanged();
    void serversChanged();
    void canEditChanged();
    void currentShownChanged();

private:
    void setUp(ProviderScope& scope);
    void rebuild();
    // Reads the server's counts (asking once per scope) and follows them.
    std::optional<domain::ItemCounts> countsOf(const QString& id);

    QPointer<ProviderScope> _scope;
    QString _currentServerId;
    bool _showSearch = false;
    bool _currentShown = false;
    QString _searchQuery;
    ServerCardModel _cards;
    QList<QMetaObject::Connection> _subscriptions;
    QHash<QString, QMetaObject::Connection> _countSubscriptions;
};
