#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include "shared/ui/theme_data.h"

class ProviderScope;
class QJSEngine;
class QQmlEngine;

// The QML face of the app's theme. The flags and the named colours follow
// the process's theme flags; `current` is the theme data the root view
// installs: for "appletv" and the three wallpaper themes their own provider's
// data, otherwise the light or the dark theme by the theme mode. In TV layout
// all text is scaled by the fixed `textScale` and icons default to 36 in
// darkTextSecondary. Views take every colour from here (or from the
// DarkContentScope attached to them), never from literals.
//
// Over a provider scope it follows the display settings and the theme
// providers; without one (a view test) it shows the dark theme with the
// default accent, or the light one while the light flag is on.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLightTheme READ isLightTheme NOTIFY flagsChanged)
    Q_PROPERTY(bool isFrostedTheme READ isFrostedTheme NOTIFY flagsChanged)
    Q_PROPERTY(bool isPictureTheme READ isPictureTheme NOTIFY flagsChanged)
    Q_PROPERTY(bool isRedBlueTheme READ isRedBlueTheme NOTIFY flagsChanged)
    Q_PROPERTY(bool isDeepBlueTheme READ isDeepBlueTheme NOTIFY flagsChanged)
    Q_PROPERTY(bool isWallpaperTheme READ isWallpaperTheme NOTIFY flagsChanged)

    Q_PROPERTY(QColor darkBackground READ darkBackground NOTIFY flagsChanged)
    Q_PROPERTY(QColor pageContentBackground READ pageContentBackground NOTIFY flagsChanged)
    Q_PROPERTY(QColor darkTextSecondary READ darkTextSecondary NOTIFY flagsChanged)
    Q_PROPERTY(QColor darkDivider READ darkDivider NOTIFY flagsChanged)
    Q_PROPERTY(QColor darkElevatedSurface READ darkElevatedSurface NOTIFY flagsChanged)
    Q_PROPERTY(QColor dropdownFieldFill READ dropdownFieldFill NOTIFY flagsChanged)
    Q_PROPERTY(QColor dropdownMenuFill READ dropdownMenuFill NOTIFY flagsChanged)
    Q_PROPERTY(QColor selectedTabBackground READ selectedTabBackground NOTIFY flagsChanged)
    Q_PROPERTY(
        QColor capsuleToggleOffBackground READ capsuleToggleOffBackground NOTIFY flagsChanged)
    Q_PROPERTY(QColor darkGradientTop READ darkGradientTop NOTIFY flagsChanged)
    Q_PROPERTY(QColor darkGradientBottom READ darkGradientBottom NOTIFY flagsChanged)

    Q_PROPERTY(ThemeData current READ current NOTIFY currentChanged)
    // The primary colour of the theme in force: the accent.
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY currentChanged)
    Q_PROPERTY(QFont font READ font NOTIFY currentChanged)
    // The display theme as stored ("dark" before the settings load).
    Q_PROPERTY(QString themeName READ themeName NOTIFY currentChanged)
    Q_PROPERTY(bool lightMode READ lightMode NOTIFY currentChanged)
    // What is drawn behind every page: "none", "skyGradient", "picture",
    // "redBlueGradient" or "deepBlueGradient".
    Q_PROPERTY(QString background READ background NOTIFY currentChanged)
    Q_PROPERTY(QString pictureWallpaper READ pictureWallpaper CONSTANT)

    Q_PROPERTY(bool tvLayout READ tvLayout NOTIFY layoutChanged)
    Q_PROPERTY(double textScale READ textScale NOTIFY layoutChanged)
    Q_PROPERTY(double iconSize READ iconSize NOTIFY currentChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY currentChanged)
    // A theme change is animated over this many milliseconds.
    Q_PROPERTY(int changeDuration READ changeDuration CONSTANT)

public:
    // Not default-constructible on purpose: QML then makes the singleton
    // through create(), over the app's scope.
    explicit Theme(ProviderScope* scope, QObject* parent = nullptr);
    ~Theme() override;

    // Over the scope of the process's AppScope when there is one.
    static Theme* create(QQmlEngine* engine, QJSEngine* script);

    bool isLightTheme() const;
    bool isFrostedTheme() const;
    bool isPictureTheme() const;
    bool isRedBlueTheme() const;
    bool isDeepBlueTheme() const;
    bool isWallpaperTheme() const;

    QColor darkBackground() const;
    QColor pageContentBackground() const;
    QColor darkTextSecondary() const;
    QColor darkDivider() const;
    QColor darkElevatedSurface() const;
    QColor dropdownFieldFill() const;
    QColor dropdownMenuFill() const;
    QColor selectedTabBackground() const;
    QColor capsuleToggleOffBackground() const;
    QColor darkGradientTop() const;
    QColor darkGradientBottom() const;

    const ThemeData& current() const { return _current; }
    QColor accentColor() const { return _current.primary; }
    QFont font() const;
    QString themeName() const { return _themeName; }
    bool lightMode() const { return _lightMode; }
    QString background() const;
    QString pictureWallpaper() const;

    bool tvLayout() const;
    double textScale() const;
    double iconSize() const;
    QColor iconColor() const;
    int changeDuration() const { return 200; }

    Q_INVOKABLE QColor accentColorFromName(const QString& name) const;
    // Qt.ForbiddenCursor for a disabled control, else Qt.PointingHandCursor.
    Q_INVOKABLE int cursorFor(bool enabled) const;

Q_SIGNALS:
    void flagsChanged();
    void currentChanged();
    void layoutChanged();

private:
    void refresh();

    QPointer<ProviderScope> _scope;
    ThemeData _current;
    QString _themeName = QStringLiteral("dark");
    bool _lightMode = false;
    QList<QMetaObject::Connection> _connections;
};
