/*
 * Gives a control a pointer shape that follows its enabled state. A rule sets the enabled shape on
 * the control itself and registers it with a layer that is created on demand for the window and
 * filters its events. On pointer events the layer looks through the registered controls for a
 * disabled one under the pointer and fits its cover item over it, or hides the cover. Registration
 * includes enabled controls, because the state is read at each pointer event.
 */
#include "shared/ui/cursor_rule.h"

#include <QEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include "shared/ui/app_theme.h"

namespace {

// One per window: the disabled controls with a rule, and an item above the
// scene that carries the forbidden cursor to whichever of them is under the
// mouse. It accepts no input, so it changes nothing but the pointer.
class DisabledCursorLayer : public QObject {
public:
    static DisabledCursorLayer* of(QQuickWindow* window) {
        for (QObject* child : window->children()) {
            // The class has no Q_OBJECT macro, so qobject_cast cannot find it; dynamic_cast can.
            if (auto* layer = dynamic_cast<DisabledCursorLayer*>(child)) {
                return layer;
            }
        }
        // The window becomes the parent, so the layer is found among its children next time and is
        // deleted with it.
        return new DisabledCursorLayer(window);
    }

    void add(QQuickItem* control) {
        if (!_controls.contains(control)) {
            _controls.append(control);
        }
    }
    void remove(QQuickItem* control) {
        _controls.removeAll(control);
        // Also clears entries whose control has been destroyed, since their QPointer reads as
        // null.
        _controls.removeAll(nullptr);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::HoverMove:
            case QEvent::Enter:
                if (auto* pointer = dynamic_cast<QSinglePointEvent*>(event)) {
                    place(pointer->scenePosition());
                }
                break;
            // No further move arrives once the pointer is outside the window, so the cover is
            // hidden here.
            case QEvent::Leave:
                _cover->setVisible(false);
                break;
            default:
                break;
        }
        // The base filter returns false, so the window still receives the event.
        return QObject::eventFilter(watched, event);
    }

private:
    explicit DisabledCursorLayer(QQuickWindow* window) : QObject(window) {
        _cover = new QQuickItem(window->contentItem());
        _cover->setObjectName(QStringLiteral("disabledCursorCover"));
        _cover->setZ(2e6);  // above the popups' overlay
        _cover->setVisible(false);
        _cover->setCursor(AppTheme::cursorFor(false));
        window->installEventFilter(this);
    }

    // Before the window picks the cursor for this position.
    void place(const QPointF& scenePos) {
        QQuickItem* over = nullptr;
        for (const QPointer<QQuickItem>& control : _controls) {
            if (!control || control->isEnabled() || !control->isVisible()) {
                continue;
            }
            // For a control at (100, 50) of size 80 x 30, the area spans x 100 to 180 and y 50 to
            // 80, so a pointer at (120, 60) is inside.
            const QRectF area =
                control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
            if (area.contains(scenePos)) {
                // The loop goes on after a hit: where disabled controls overlap, the one
                // registered last wins, whatever their stacking order.
                over = control;
            }
        }
        if (!over) {
            _cover->setVisible(false);
            return;
        }
        const QRectF area = over->mapRectToScene(QRectF(0, 0, over->width(), over->height()));
        _cover->setPosition(area.topLeft());
        _cover->setSize(area.size());
        _cover->setVisible(true);
    }

    QQuickItem* _cover = nullptr;
    QList<QPointer<QQuickItem>> _controls;
};

}  // namespace

CursorRule::CursorRule(QObject* parent) : QObject(parent) {}

CursorRule::~CursorRule() {
    if (_control && _control->window()) {
        DisabledCursorLayer::of(_control->window())->remove(_control);
    }
}

void CursorRule::setControl(QQuickItem* control) {
    if (control == _control) {
        return;
    }
    // Without this the previous control's changes would go on calling apply() for the new one.
    for (const QMetaObject::Connection& c : _connections) {
        QObject::disconnect(c);
    }
    _connections.clear();
    if (_control && _control->window()) {
        DisabledCursorLayer::of(_control->window())->remove(_control);
    }
    _control = control;
    if (_control) {
        _connections.append(
            connect(_control, &QQuickItem::enabledChanged, this, &CursorRule::apply));
        _connections.append(
            connect(_control, &QQuickItem::windowChanged, this, &CursorRule::apply));
    }
    apply();
    Q_EMIT controlChanged();
}

int CursorRule::cursorShape() const {
    // With no control the rule answers as for an enabled one.
    return int(AppTheme::cursorFor(!_control || _control->isEnabled()));
}

void CursorRule::apply() {
    if (!_control) {
        return;
    }
    // This stays the enabled shape even while the control is disabled; the cover supplies the
    // other one.
    _control->setCursor(AppTheme::cursorFor(true));
    // A control not yet in a window is registered later, when windowChanged calls apply() again.
    // Repeated calls are harmless because add() ignores duplicates.
    if (QQuickWindow* window = _control->window()) {
        DisabledCursorLayer::of(window)->add(_control);
    }
    Q_EMIT cursorShapeChanged();
}

#include "moc_cursor_rule.cpp"
