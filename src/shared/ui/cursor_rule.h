#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

// The pointer over a control: the pointing hand while it is enabled, the
// forbidden sign while it is disabled. The style puts one in each control:
//
//     CursorRule { control: control }
//
// Qt Quick looks for a cursor only among enabled items, so a disabled
// control cannot show one of its own; for those the window's cursor layer
// (one enabled, invisible item above the scene) is moved over the control
// whenever the mouse is over it.
class CursorRule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* control READ control WRITE setControl NOTIFY controlChanged)
    // The shape the rule gives the control now.
    Q_PROPERTY(int cursorShape READ cursorShape NOTIFY cursorShapeChanged)
public:
    explicit CursorRule(QObject* parent = nullptr);
    ~CursorRule() override;

    QQuickItem* control() const { return _control; }
    void setControl(QQuickItem* control);
    int cursorShape() const;

Q_SIGNALS:
    void controlChanged();
    void cursorShapeChanged();

private:
    void apply();

    QPointer<QQuickItem> _control;
    QList<QMetaObject::Connection> _connections;
};
