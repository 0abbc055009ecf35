#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

class HomeRefreshSchedule;
class ProviderScope;

// The home page: which frame it stands in (the phone frame on a window
// narrower than 600 px outside TV mode, else the desktop frame), the selected
// tab and phone page, its three navigation actions and the refresh after the
// user comes back from the pages those open.
//
// navigateToDetail and navigateToLibrary ask the view to push the page
// (detailRequested, libraryRequested); the view reports the pop with
// pageReturned(), which schedules the home refresh. navigateToPlayer starts
// the playback from the item's saved position; when the launcher's task ends
// the resume and next-up rows load again at once and the refresh is
// scheduled; a failed launch is logged and schedules nothing.
class HomePageViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The page's width, set by the view.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY frameChanged)
    Q_PROPERTY(bool phoneFrame READ phoneFrame NOTIFY frameChanged)
    // Content runs under a transparent header (desktop frame with the hero on).
    Q_PROPERTY(bool extendBody READ extendBody NOTIFY frameChanged)
    // The page background loads rotating backdrops itself.
    Q_PROPERTY(bool scaffoldLoadsBackdrops READ scaffoldLoadsBackdrops NOTIFY frameChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(int selectedPhonePage READ selectedPhonePage WRITE setSelectedPhonePage NOTIFY
                   selectedPhonePageChanged)
public:
    explicit HomePageViewModel(QObject* parent = nullptr);
    explicit HomePageViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~HomePageViewModel() override;

    double width() const { return _width; }
    void setWidth(double width);
    bool phoneFrame() const;
    bool extendBody() const;
    bool scaffoldLoadsBackdrops() const;
    int selectedTab() const { return _selectedTab; }
    void setSelectedTab(int tab);
    int selectedPhonePage() const { return _selectedPhonePage; }
    void setSelectedPhonePage(int page);
    HomeRefreshSchedule* refreshSchedule() const { return _refresh.get(); }

    // The frame rule: the phone frame below 600 px unless in TV mode.
    static bool usesPhoneFrame(double width, bool tvMode);

    Q_INVOKABLE void navigateToDetail(const QVariant& item);
    Q_INVOKABLE void navigateToLibrary(const QVariant& library);
    Q_INVOKABLE void navigateToPlayer(const QVariant& item);
    // A detail or library page opened by the two actions above was popped.
    Q_INVOKABLE void pageReturned();
    // The page's own backdrop load after its first frame (movies and series),
    // on the app's Backdrops.
    Q_INVOKABLE void loadStartBackdrops(QObject* backdrops);
    // Runs such a load: a failure is logged as a warning and told once as
    // the load-failed toast; the page is shown regardless.
    void runStartBackdrops(const std::function<void()>& load);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void frameChanged();
    void selectedTabChanged();
    void selectedPhonePageChanged();
    void detailRequested(const QVariant& item);
    void libraryRequested(const QVariant& library);
    void errorToast(const QString& message);

private:
    void setUp(ProviderScope& scope);
    QCoro::Task<> play(QVariant item);

    QPointer<ProviderScope> _scope;
    std::unique_ptr<HomeRefreshSchedule> _refresh;
    double _width = 1280;
    int _selectedTab = 0;
    int _selectedPhonePage = 0;
};
