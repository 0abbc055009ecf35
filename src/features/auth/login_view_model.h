#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item_public_info.h"
#include "core/domain/server_config.h"

class ProviderScope;
struct SyncPayload;

// The public users of the connected server, in the server's order, as the
// user cards show them.
class PublicUserModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("LoginViewModel.publicUsers makes it")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        NameRole,
        HasPasswordRole,
        ImageUrlRole,
        InitialRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_users.size()); }
    const QList<api::PublicUser>& users() const { return _users; }
    // `imageUrls` runs beside `users`: "" for a user without a picture.
    void setUsers(QList<api::PublicUser> users, QStringList imageUrls);

    // The letter of the avatar: the first character of the name upper-cased,
    // "?" for an empty name.
    static QString initialOf(const QString& name);

Q_SIGNALS:
    void countChanged();

private:
    QList<api::PublicUser> _users;
    QStringList _imageUrls;
};

// The login page's state and every action of its three steps: step 0 an
// address (typed, pre-filled or picked) to connect to, step 1 the server's
// public users, step 2 a user name (or the picked user) and a password. The
// QML page only draws what this says and calls its actions.
//
// The busy flag serialises the user's actions: while a connection or a
// sign-in runs, Connect, the user cards and Sign In do nothing. Work that
// outlives the page completes without touching it.
class LoginViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // "" hides the error card.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // The three fields' contents.
    Q_PROPERTY(
        QString serverAddress READ serverAddress WRITE setServerAddress NOTIFY serverAddressChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    // The check message under the user-name field ("" for none).
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY usernameErrorChanged)
    // The saved server the page works with.
    Q_PROPERTY(bool hasCurrentServer READ hasCurrentServer NOTIFY currentServerChanged)
    Q_PROPERTY(QString currentServerId READ currentServerId NOTIFY currentServerChanged)
    Q_PROPERTY(QString currentServerTitle READ currentServerTitle NOTIFY currentServerChanged)
    Q_PROPERTY(QString currentServerUrl READ currentServerUrl NOTIFY currentServerChanged)
    Q_PROPERTY(bool hasSavedServers READ hasSavedServers NOTIFY savedServersChanged)
    // Step 0's server card: a current server or at least one saved server.
    Q_PROPERTY(bool showServerCard READ showServerCard NOTIFY savedServersChanged)
    // What the connected server reported ("" when it did not).
    Q_PROPERTY(QString connectedServerName READ connectedServerName NOTIFY connectedServerChanged)
    Q_PROPERTY(
        QString connectedServerVersion READ connectedServerVersion NOTIFY connectedServerChanged)
    Q_PROPERTY(PublicUserModel* publicUsers READ publicUsers CONSTANT)
    Q_PROPERTY(bool hasSelectedUser READ hasSelectedUser NOTIFY selectedUserChanged)
    Q_PROPERTY(QString selectedUserName READ selectedUserName NOTIFY selectedUserChanged)
    Q_PROPERTY(QString selectedUserInitial READ selectedUserInitial NOTIFY selectedUserChanged)
    Q_PROPERTY(QString selectedUserImageUrl READ selectedUserImageUrl NOTIFY selectedUserChanged)
    // The catalogue the error texts are written in ("en", "ja" ...).
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY localeNameChanged)
public:
    // In QML: over the process's AppScope, set up when the component completes.
    explicit LoginViewModel(QObject* parent = nullptr);
    // Over `scope`, set up at once (the page's start, _initializeServer).
    explicit LoginViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~LoginViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

    int step() const { return _step; }
    bool isLoading() const { return _isLoading; }
    QString errorMessage() const { return _errorMessage.value_or(QString()); }
    const QString& serverAddress() const { return _serverAddress; }
    void setServerAddress(const QString& address);
    const QString& username() const { return _username; }
    void setUsername(const QString& username);
    const QString& password() const { return _password; }
    void setPassword(const QString& password);
    const QString& usernameError() const { return _usernameError; }
    bool hasCurrentServer() const { return _currentServer.has_value(); }
    QString currentServerId() const;
    QString currentServerTitle() const;
    QString currentServerUrl() const;
    const std::optional<domain::ServerConfig>& currentServer() const { return _currentServer; }
    bool hasSavedServers() const;
    bool showServerCard() const { return hasCurrentServer() || hasSavedServers(); }
    QString connectedServerName() const;
    QString connectedServerVersion() const;
    PublicUserModel* publicUsers() { return &_users; }
    bool hasSelectedUser() const { return _selectedUser.has_value(); }
    QString selectedUserName() const;
    QString selectedUserInitial() const;
    QString selectedUserImageUrl() const;
    const QString& localeName() const { return _localeName; }
    void setLocaleName(const QString& name);

    // --- the actions, for tests to await -------------------------------------
    // Connects to the address field's text; a silent one shows nothing and
    // neither checks nor sets the busy flag.
    QCoro::Task<> connectToServer(bool silent = false);
    QCoro::Task<> selectPublicUser(int row);
    QCoro::Task<> login();
    // The picker chose the saved server `id`.
    QCoro::Task<> serverPicked(QString id);
    QCoro::Task<> addServerPicked();
    QCoro::Task<> importBackup(QString path);
    // What the LAN receiver does with a document it received.
    QCoro::Task<> receiveSyncPayload(SyncPayload payload);

    // --- the controls ----------------------------------------------------------
    Q_INVOKABLE void connect() { start(connectToServer(false), "connect"); }
    Q_INVOKABLE void selectUser(int row) { start(selectPublicUser(row), "selectUser"); }
    Q_INVOKABLE void signIn() { start(login(), "login"); }
    Q_INVOKABLE void showManualLogin();
    Q_INVOKABLE void goBackToUserSelection();
    // Step 1's "Change Server": back to step 0, the address kept.
    Q_INVOKABLE void changeServer();
    Q_INVOKABLE void pickServer(const QString& id) { start(serverPicked(id), "serverPicked"); }
    Q_INVOKABLE void pickAddServer() { start(addServerPicked(), "addServer"); }
    // The file the picker gave; an empty path does nothing.
    Q_INVOKABLE void importBackupFile(const QString& path);

Q_SIGNALS:
    void stepChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void serverAddressChanged();
    void usernameChanged();
    void passwordChanged();
    void usernameErrorChanged();
    void currentServerChanged();
    void savedServersChanged();
    void connectedServerChanged();
    void selectedUserChanged();
    void localeNameChanged();
    // kind "success" or "error".
    void toastRequested(const QString& kind, const QString& text);
    // The LAN receiver's dialog has done its work.
    void syncDialogDone();

private:
    void setUp(ProviderScope& scope);
    void followServer();
    // _initializeServer: the address from the active or the first saved server.
    void initializeServer();
    QCoro::Task<> fetchPublicUsers();
    QCoro::Task<> loginWithNoPassword(QString name);
    void start(QCoro::Task<> task, const char* what);

    void setStep(int step);
    void setLoading(bool loading);
    void setError(std::optional<QString> message);
    void setCurrentServer(std::optional<domain::ServerConfig> server);
    void setSelectedUser(std::optional<api::PublicUser> user);
    void setPublicUsers(QList<api::PublicUser> users);
    void setUsernameError(const QString& message);
    QString imageUrlOf(const api::PublicUser& user) const;
    QString text(std::string_view key) const;
    QString text(std::string_view key, const QStringList& args) const;
    QString localized(const std::exception_ptr& error) const;
    // The error card of a connection that got no usable answer.
    QString cannotConnectText(const std::exception_ptr& failure) const;

    QPointer<ProviderScope> _scope;
    int _step = 0;
    bool _isLoading = false;
    std::optional<QString> _errorMessage;
    std::optional<domain::ServerConfig> _currentServer;
    std::optional<api::PublicUser> _selectedUser;
    PublicUserModel _users;
    QString _serverAddress;
    QString _username;
    QString _password;
    QString _usernameError;
    QString _localeName = QStringLiteral("en");
    bool _followsServer = false;
    QList<QMetaObject::Connection> _subscriptions;
};
