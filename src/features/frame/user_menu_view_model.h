#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item_public_info.h"

class EmbyApi;
class ProviderScope;

// Where the frame's C++ shows its toasts: the app's toast queue, or a test's.
struct FrameToasts {
    std::function<void(const QString&)> success;
    std::function<void(const QString&)> error;
    static FrameToasts app();
};

// The user menu: its header (user, server, version) and its three actions.
// The server switch only asks the connection manager, which probes the
// server before anything moves: on false the previous server stays active.
class UserMenuViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The avatar's name, used while the sign-in state has none.
    Q_PROPERTY(QString fallbackName READ fallbackName WRITE setFallbackName NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    // "" without an active server.
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(QString activeServerId READ activeServerId NOTIFY changed)
    // "" while the version is unknown.
    Q_PROPERTY(QString serverVersion READ serverVersion NOTIFY changed)
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
public:
    explicit UserMenuViewModel(QObject* parent = nullptr);
    UserMenuViewModel(ProviderScope& scope, FrameToasts toasts, QObject* parent = nullptr);
    ~UserMenuViewModel() override;

    QString fallbackName() const { return _fallbackName; }
    void setFallbackName(const QString& name);
    QString userName() const;
    QString avatarUrl() const;
    QString serverName() const;
    QString activeServerId() const;
    QString serverVersion() const;
    bool switching() const { return _switching; }

    // The menu opens: the version is read again.
    Q_INVOKABLE void menuOpened();
    // The picker's choice; `activeIdWhenChosen` is the active server when the
    // menu entry was chosen.
    Q_INVOKABLE void chooseServer(const QString& serverId, const QString& activeIdWhenChosen);
    QCoro::Task<> chooseServerTask(QString serverId, QString activeIdWhenChosen);
    // The picker's add-server row: add-server mode, no active server, no session.
    Q_INVOKABLE void addServer();
    QCoro::Task<> addServerTask();
    // After a confirmed sign-out; not waited for.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void changed();
    void switchingChanged();

private:
    QPointer<ProviderScope> _scope;
    FrameToasts _toasts;
    QString _fallbackName;
    bool _switching = false;
};

// The public users of the switch dialog, in the server's order.
class SwitchUserModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("UserSwitchViewModel.users makes it")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        UserIdRole = Qt::UserRole + 1,
        NameRole,
        HasPasswordRole,
        ImageUrlRole,
        InitialRole,
        IsCurrentRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_users.size()); }
    const QList<api::PublicUser>& users() const { return _users; }
    void setUsers(QList<api::PublicUser> users, QStringList imageUrls, QString currentId);
    void setCurrentId(const QString& id);

Q_SIGNALS:
    void countChanged();

private:
    QList<api::PublicUser> _users;
    QStringList _imageUrls;
    QString _currentId;
};

// The user-switch dialog: the public users of the active server, fetched
// once when it opens, and the sign-in of one of them.
//
// phase: "loading" → "list" | "empty" | "error"; a password account leads to
// "password" (back returns to "list"). `signingIn` runs beside the list or
// the password view; while it runs neither a row nor the button starts
// another. A failed sign-in keeps the view and shows its error: above the
// rows on the list, in the password view under the field.
class UserSwitchViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(SwitchUserModel* users READ users CONSTANT)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY phaseChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    // The interface language of the error texts.
    Q_PROPERTY(QString localeName MEMBER _localeName)
public:
    explicit UserSwitchViewModel(QObject* parent = nullptr);
    // Starts the fetch at once.
    explicit UserSwitchViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~UserSwitchViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

    QString phase() const;
    SwitchUserModel* users() { return &_users; }
    QString selectedName() const { return _selected ? _selected->name : QString(); }
    QString errorText() const { return _errorText; }
    bool signingIn() const { return _signingIn; }
    QString password() const { return _password; }
    void setPassword(const QString& password);
    // How many sign-ins were started (for the double-submit rule).
    int signInsStarted() const { return _signInsStarted; }

    // A row chosen: the current user's does nothing, nor does any while a
    // sign-in runs.
    Q_INVOKABLE void selectUser(int row);
    Q_INVOKABLE void back();
    // The password view's button or the field's done key.
    Q_INVOKABLE void submitPassword();

Q_SIGNALS:
    void phaseChanged();
    void errorTextChanged();
    void signingInChanged();
    void passwordChanged();
    // The sign-in succeeded: the dialog closes when it is the top one.
    void signedIn();

private:
    void start(ProviderScope& scope);
    QCoro::Task<> fetchUsers();
    QCoro::Task<> performLogin(QString name, QString password, bool withPassword);
    void setErrorText(const QString& text);
    void setSigningIn(bool on);

    QPointer<ProviderScope> _scope;
    std::shared_ptr<EmbyApi> _api;
    SwitchUserModel _users;
    bool _loading = true;
    bool _fetchFailed = false;
    std::optional<api::PublicUser> _selected;
    QString _errorText;
    bool _signingIn = false;
    QString _password;
    QString _localeName = QStringLiteral("en");
    int _signInsStarted = 0;
    bool _started = false;
};
