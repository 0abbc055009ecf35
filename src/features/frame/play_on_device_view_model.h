#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/api/models/session_models.h"

class ProviderScope;

// Where the play-on-device menu shows its toasts: the app's queue or a test's.
struct CastToasts {
    std::function<void(const QString&)> info;
    std::function<void(const QString&)> success;
    std::function<void(const QString&)> plain;
    static CastToasts app();
};

// The sessions the menu offers as targets, in the server's order.
class CastDeviceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PlayOnDeviceViewModel.devices makes it")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { SessionIdRole = Qt::UserRole + 1, LabelRole, IconRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_sessions.size()); }
    const QList<api::SessionSessionInfo>& sessions() const { return _sessions; }
    // Resets only when the rows differ.
    void setSessions(QList<api::SessionSessionInfo> sessions, QStringList labels,
                     QString selectedId);

Q_SIGNALS:
    void countChanged();

private:
    QList<api::SessionSessionInfo> _sessions;
    QStringList _labels;
    QString _selectedId;
};

// The header's cast button and its device menu over playOnDeviceProvider:
// what the button and the menu show, and the menu's three actions (this
// device, a session, disconnect). It holds no state of its own beyond
// whether its menu is open.
class PlayOnDeviceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isCasting READ isCasting NOTIFY changed)
    // The target's device name; "" when not casting.
    Q_PROPERTY(QString castingName READ castingName NOTIFY changed)
    // The menu's title: the target's name while casting, else "Play on
    // another device".
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(bool isLoadingDevices READ isLoadingDevices NOTIFY changed)
    // The first load with an empty list: only the header and a large circle.
    Q_PROPERTY(bool showsLoadingView READ showsLoadingView NOTIFY changed)
    Q_PROPERTY(bool showsNoDevices READ showsNoDevices NOTIFY changed)
    Q_PROPERTY(CastDeviceModel* devices READ devices CONSTANT)
    // Whether the menu is open (the view tells); rejections are logged then.
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)
public:
    explicit PlayOnDeviceViewModel(QObject* parent = nullptr);
    PlayOnDeviceViewModel(ProviderScope& scope, CastToasts toasts, QObject* parent = nullptr);
    ~PlayOnDeviceViewModel() override;

    bool isCasting() const;
    QString castingName() const;
    QString headerTitle() const;
    bool isLoadingDevices() const;
    bool showsLoadingView() const;
    bool showsNoDevices() const;
    CastDeviceModel* devices() { return &_devices; }
    bool menuOpen() const { return _menuOpen; }
    void setMenuOpen(bool open);

    // The menu is about to open: logs how many Zirv sessions are known and
    // loads the list when it is empty and no load runs (not waited for).
    Q_INVOKABLE void opening();
    // The menu's rows; the view closes the menu first.
    Q_INVOKABLE void selectCurrentDevice();
    Q_INVOKABLE void selectDevice(int row);
    Q_INVOKABLE void disconnectDevice();

Q_SIGNALS:
    void changed();
    void menuOpenChanged();

private:
    void rebuild();
    QString deviceId() const;

    QPointer<ProviderScope> _scope;
    CastToasts _toasts;
    CastDeviceModel _devices;
    bool _menuOpen = false;
};
