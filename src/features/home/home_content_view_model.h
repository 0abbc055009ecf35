#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <stop_token>

#include <QCoro/QCoroTask>

class HomeRefreshSchedule;
class ProviderScope;

// The home tab as a whole: what it shows, where its taps go, its series play
// and its refresh.
//
// `view` is "shimmer" while the libraries load (also when they reload over an
// older list) or have no value, and while the hero is on and its first list
// is on its way; "error" when they failed, "maintenance" while
// the server is in maintenance mode, "hero" when the hero is switched on and
// has items, else "standard". A 503 from the libraries reports maintenance
// once per error shown. A failure of the hero items asks for one toast per
// failure, however often the tab is drawn. The row taps arrive here, are
// logged and go out as mediaTap / libraryTap / playTap; the play of a series
// is handled here and is followed by this tab's own home refresh.
class HomeContentViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    // The error view: the maintenance form for a 503, and its text.
    Q_PROPERTY(bool errorIsMaintenance READ errorIsMaintenance NOTIFY viewChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY viewChanged)
    // The maintenance view's text: the server's message or the default one.
    Q_PROPERTY(QString maintenanceMessage READ maintenanceMessage NOTIFY viewChanged)
    Q_PROPERTY(bool heroEnabled READ heroEnabled NOTIFY viewChanged)
    // The window's width, set by the view, and the space above the
    // maintenance view's first row (room for the hero's header on desktops).
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(double maintenanceTopSpace READ maintenanceTopSpace NOTIFY layoutChanged)
    // A pull-to-refresh (or the maintenance view's Retry) is running.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit HomeContentViewModel(QObject* parent = nullptr);
    explicit HomeContentViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~HomeContentViewModel() override;

    QString view() const { return _view; }
    bool errorIsMaintenance() const { return _errorIsMaintenance; }
    QString errorMessage() const { return _errorMessage; }
    QString maintenanceMessage() const;
    bool heroEnabled() const;
    bool refreshing() const { return _refreshing; }
    double width() const { return _width; }
    void setWidth(double width);
    double maintenanceTopSpace() const { return maintenanceTopSpaceFor(heroEnabled(), _width); }
    static double maintenanceTopSpaceFor(bool heroOn, double width);
    HomeRefreshSchedule* refreshSchedule() const { return _refresh.get(); }

    // The error view's Retry: leaves maintenance mode first when the error
    // was one, then loads the libraries again.
    Q_INVOKABLE void retry();
    // Pull-to-refresh and the maintenance view's Retry.
    Q_INVOKABLE void refresh();
    QCoro::Task<> handleHomeRefresh();

    // The taps of the rows (items and libraries as the rows hand them over).
    Q_INVOKABLE void handleMediaTap(const QVariant& item);
    Q_INVOKABLE void handleLibraryTap(const QVariant& library);
    Q_INVOKABLE void handlePlayTap(const QVariant& item);
    // The item at `row` of a row's MediaItemListModel, as the taps take it.
    Q_INVOKABLE QVariant itemAt(QObject* model, int row) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void viewChanged();
    void layoutChanged();
    void refreshingChanged();
    void mediaTap(const QVariant& item);
    void libraryTap(const QVariant& library);
    void playTap(const QVariant& item);
    void errorToast(const QString& message);

private:
    void setUp(ProviderScope& scope);
    void update();
    void checkHeroFailure();
    QCoro::Task<> playSeries(QString seriesId);

    QPointer<ProviderScope> _scope;
    std::unique_ptr<HomeRefreshSchedule> _refresh;
    std::stop_source _cancel;
    QString _view = QStringLiteral("shimmer");
    bool _errorIsMaintenance = false;
    QString _errorMessage;
    // The libraries' failure shown now (logged and reported once).
    std::exception_ptr _shownError;
    // The hero failure already told.
    std::exception_ptr _toldHeroError;
    bool _refreshing = false;
    double _width = 1280;
};
