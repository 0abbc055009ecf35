#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QQuickItem;
class QQuickWindow;

// While a window shows a modal surface, nothing beneath the surfaces hears
// the user. Qt Quick still hands a press that the surface took to the
// pointer handlers of the items under it (a tap handler there fires on the
// release), and a key can land on a page whose control kept the focus.
// So, per window: every top-level item of the scene beneath the popup
// overlay stops containing any point (and with it its whole subtree), and
// keys aimed outside the overlay go to the top surface instead. Both are
// undone when the window's last surface closes.
class ModalShield : public QObject {
    Q_OBJECT
public:
    explicit ModalShield(QObject* parent = nullptr);
    ~ModalShield() override;

    // The windows that show a modal surface now, each with its top surface's
    // content item (which takes the keys).
    void update(const QList<QQuickItem*>& topSurfaces);

    bool isShielded(const QQuickWindow* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Covered {
        QPointer<QQuickItem> item;
        bool clip = false;
        QVariant mask;
    };
    struct Window {
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> surface;
        QList<Covered> covered;
    };
    void shield(Window& entry);
    void release(Window& entry);

    QList<Window> _windows;
    QObject* _mask;
};
