#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

// The fixed colours of the shared popups, menus and toasts, by the process's
// theme flags: "appletv" is tested before the light-content flag, so it
// always gets its own values.
struct WidgetPalette {
    // Dialogs, menus, panels and sheets.
    static QColor surface();
    static QColor surfaceBorder();
    // Strong and muted text on those surfaces.
    static QColor strongText();
    static QColor mutedText();
    // Black at 54 %: behind a centred dialog or a sheet.
    static QColor barrier();
    static QColor dragHandle();
    // A menu row under the pointer, and a focused TV row's label and icon.
    static QColor menuHover();
    static QColor menuFocusedText();
    static QColor menuFocusedIcon();
    static QColor toastBackground();
    // The four standard icons have their own colours; any other takes the
    // strong text colour.
    static QColor toastIconColor(const QString& icon);
    // The fixed green of the toast's action button.
    static QColor actionGreen();
};

// The QML face: each colour follows a change of theme.
class WidgetPaletteQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WidgetPalette)
    QML_SINGLETON
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceBorder READ surfaceBorder NOTIFY changed)
    Q_PROPERTY(QColor strongText READ strongText NOTIFY changed)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
    Q_PROPERTY(QColor barrier READ barrier CONSTANT)
    Q_PROPERTY(QColor dragHandle READ dragHandle CONSTANT)
    Q_PROPERTY(QColor menuHover READ menuHover NOTIFY changed)
    Q_PROPERTY(QColor menuFocusedText READ menuFocusedText CONSTANT)
    Q_PROPERTY(QColor menuFocusedIcon READ menuFocusedIcon CONSTANT)
    Q_PROPERTY(QColor toastBackground READ toastBackground NOTIFY changed)
    Q_PROPERTY(QColor actionGreen READ actionGreen CONSTANT)
    // The shadows of the shared surface.
    Q_PROPERTY(QColor shadowNear READ shadowNear CONSTANT)
    Q_PROPERTY(QColor shadowFar READ shadowFar CONSTANT)
    Q_PROPERTY(QColor toastShadow READ toastShadow CONSTANT)
    // The arrow buttons of a row: a white disc with a black chevron.
    Q_PROPERTY(QColor arrowDisc READ arrowDisc CONSTANT)
    Q_PROPERTY(QColor arrowChevron READ arrowChevron CONSTANT)
    // The confirm button's label and spinner.
    Q_PROPERTY(QColor onFilled READ onFilled CONSTANT)
public:
    explicit WidgetPaletteQml(QObject* parent = nullptr);

    QColor surface() const { return WidgetPalette::surface(); }
    QColor surfaceBorder() const { return WidgetPalette::surfaceBorder(); }
    QColor strongText() const { return WidgetPalette::strongText(); }
    QColor mutedText() const { return WidgetPalette::mutedText(); }
    QColor barrier() const { return WidgetPalette::barrier(); }
    QColor dragHandle() const { return WidgetPalette::dragHandle(); }
    QColor menuHover() const { return WidgetPalette::menuHover(); }
    QColor menuFocusedText() const { return WidgetPalette::menuFocusedText(); }
    QColor menuFocusedIcon() const { return WidgetPalette::menuFocusedIcon(); }
    QColor toastBackground() const { return WidgetPalette::toastBackground(); }
    QColor actionGreen() const { return WidgetPalette::actionGreen(); }
    QColor shadowNear() const;
    QColor shadowFar() const;
    QColor toastShadow() const;
    QColor arrowDisc() const;
    QColor arrowChevron() const;
    QColor onFilled() const;

    // Not a property: the icon is the caller's. Bind through `changed`.
    Q_INVOKABLE QColor toastIconColor(const QString& icon) const {
        return WidgetPalette::toastIconColor(icon);
    }

Q_SIGNALS:
    void changed();
};
