#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class ProviderScope;

// The frame's own state and its rules: the mobile page (0 home, 1 search,
// 2 settings), the navigation index, the drawer's media-section flag, the
// back rule with its 2-second window on the injected clock, the mobile
// shell's reaction to shell commands and the refreshes when the app comes
// back to the foreground.
//
// Back rule, first match wins: the drawer open closes it; the settings page
// with a category open clears the category; another page than home goes
// home; on home the first press (or one 2 s or more after the remembered
// one) shows "Press again to exit", a second within 2 s leaves the app. Steps
// two and three forget the remembered press.
class AppLayoutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page hands mobile pages and the window is phone-width.
    Q_PROPERTY(bool mobileMode READ mobileMode WRITE setMobileMode NOTIFY mobileModeChanged)
    // "home", "search", "settings" or another page's name; "" counts as "home".
    Q_PROPERTY(
        QString currentRoute READ currentRoute WRITE setCurrentRoute NOTIFY currentRouteChanged)
    Q_PROPERTY(bool drawerOpen READ drawerOpen WRITE setDrawerOpen NOTIFY drawerOpenChanged)
    Q_PROPERTY(int mobilePage READ mobilePage NOTIFY mobilePageChanged)
    Q_PROPERTY(int navigationIndex READ navigationIndex NOTIFY navigationIndexChanged)
    // The drawer entry to mark.
    Q_PROPERTY(QString drawerRoute READ drawerRoute NOTIFY navigationIndexChanged)
    Q_PROPERTY(
        bool mediaExpanded READ mediaExpanded WRITE setMediaExpanded NOTIFY mediaExpandedChanged)
public:
    // What a back request did, for the view to finish: close the drawer,
    // or nothing more ("" for the steps the model completes itself).
    static constexpr const char* kCloseDrawer = "closeDrawer";
    static constexpr const char* kPop = "pop";

    struct Services {
        Clock& clock;
        // Shows "Press again to exit" for 2 s; false when there is no text
        // to show (the time is remembered all the same).
        std::function<bool(const QString& message)> toast;
        // The settings category of the mobile settings page.
        std::function<bool()> categorySelected;
        std::function<void()> clearCategory;
        // The refreshes of a return to the foreground, in order.
        std::function<void()> refreshOnResume;
    };

    explicit AppLayoutViewModel(QObject* parent = nullptr);
    AppLayoutViewModel(ProviderScope& scope, QObject* parent = nullptr);
    AppLayoutViewModel(Services services, QObject* parent = nullptr);
    ~AppLayoutViewModel() override;

    bool mobileMode() const { return _mobileMode; }
    void setMobileMode(bool on);
    QString currentRoute() const { return _currentRoute; }
    void setCurrentRoute(const QString& route);
    bool drawerOpen() const { return _drawerOpen; }
    void setDrawerOpen(bool open);
    int mobilePage() const { return _mobilePage; }
    int navigationIndex() const;
    QString drawerRoute() const;
    bool mediaExpanded() const { return _mediaExpanded; }
    void setMediaExpanded(bool expanded);
    bool remembersBackPress() const { return _lastBackPressUs.has_value(); }

    // The back rule (the mobile shell's every back request, and a
    // phone-width page's). "closeDrawer" when the view must close it.
    Q_INVOKABLE QString backPressed();
    // A back request of a page wider than phone width: "closeDrawer", "pop"
    // when the navigator can pop, else "".
    Q_INVOKABLE QString wideBackRequested(bool canPop) const;
    // The bottom navigation's tap: nothing for the page shown or outside
    // the mobile shell.
    Q_INVOKABLE void navigationTapped(int index);
    Q_INVOKABLE void setMobilePage(int index);
    // The application's lifecycle: "resumed", "inactive", "hidden", "paused".
    Q_INVOKABLE void lifecycleChanged(const QString& state);
    // Qt's application state, named as above.
    Q_INVOKABLE static QString lifecycleName(int applicationState);

Q_SIGNALS:
    void mobileModeChanged();
    void currentRouteChanged();
    void drawerOpenChanged();
    void mobilePageChanged();
    void navigationIndexChanged();
    void mediaExpandedChanged();
    // After the mobile shell switched its page (onMobilePageChanged).
    void mobilePageSwitched(int index);
    // The second back press within 2 s on the home page.
    void exitRequested();

private:
    void followShellCommands(ProviderScope& scope);

    Services _s;
    bool _mobileMode = false;
    QString _currentRoute;
    bool _drawerOpen = false;
    int _mobilePage = 0;
    bool _mediaExpanded = true;
    std::optional<qint64> _lastBackPressUs;
};
