#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>
#include <cmath>
#include <limits>

class QKeyEvent;

// The activation keys of the TV focus views: a key-down of Return or Select.
// Repeats and releases are not activations (holding Return activates once);
// numeric-keypad Enter and the space bar are left to others.
struct TvKeys {
    static bool activates(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    static bool activates(const QKeyEvent& event);
};

// A focus point of TV mode: focusable on the arrow keys' travel, visibly
// focused through `focused`, activated by Return or Select. Outside TV mode
// it takes no focus on the travel and handles no key, so the same view serves
// every layout; TV mode is asked live from the process's layout mode.
class TvFocusPoint : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY tvModeChanged)
    Q_PROPERTY(bool autofocus READ autofocus WRITE setAutofocus NOTIFY autofocusChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)
public:
    explicit TvFocusPoint(QQuickItem* parent = nullptr);

    bool tvMode() const { return _tvMode; }
    bool autofocus() const { return _autofocus; }
    void setAutofocus(bool autofocus);
    // Has the keyboard focus, in TV mode.
    bool focused() const { return _focused; }

Q_SIGNALS:
    void tvModeChanged();
    void autofocusChanged();
    void focusedChanged();
    // Return or Select went down on the focused point.
    void activated();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void followLayoutMode();
    void updateFocused();
    void takeAutofocus();

    bool _tvMode = false;
    bool _autofocus = false;
    bool _focused = false;
};

// The traversal number of a control within its TvFocusGroup:
//     TvFocusHighlight { TvFocusOrder.order: 1; ... }
// Outside TV mode it means nothing.
class TvFocusOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TvFocusOrder is an attached property")
    QML_ATTACHED(TvFocusOrder)
    Q_PROPERTY(double order READ order WRITE setOrder NOTIFY orderChanged)
public:
    explicit TvFocusOrder(QObject* parent = nullptr) : QObject(parent) {}
    static TvFocusOrder* qmlAttachedProperties(QObject* object);

    double order() const { return _order; }
    bool hasOrder() const { return !std::isnan(_order); }
    void setOrder(double order);

Q_SIGNALS:
    void orderChanged();

private:
    double _order = std::numeric_limits<double>::quiet_NaN();
};

// A TV focus group: the focusable controls inside it (those on the focus
// travel, not looking into a nested group, which counts as one control) are
// ordered by TvFocusOrder, then page order; the arrow keys move the focus to
// the nearest control that way, Tab and Backtab to the next and previous in
// that order. A key with nowhere to go is left to the group around, unless
// the group holds the arrows of that orientation: then an arrow at its edge
// stops there (a player's row of buttons keeps Left and Right, and leaves
// Up and Down to the page around, where a key left over would seek).
// Outside TV mode the group does nothing.
class TvFocusGroup : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Policy policy READ policy WRITE setPolicy NOTIFY policyChanged)
    Q_PROPERTY(
        Qt::Orientations heldArrows READ heldArrows WRITE setHeldArrows NOTIFY heldArrowsChanged)
public:
    enum Policy {
        // By TvFocusOrder's numbers, then page order.
        Ordered,
        // Top to bottom, then left to right (the player's bottom drawer).
        ReadingOrder,
    };
    Q_ENUM(Policy)

    explicit TvFocusGroup(QQuickItem* parent = nullptr);

    Policy policy() const { return _policy; }
    void setPolicy(Policy policy);
    Qt::Orientations heldArrows() const { return _heldArrows; }
    void setHeldArrows(Qt::Orientations held);

    // The group's controls in traversal order.
    Q_INVOKABLE QList<QQuickItem*> candidates() const;
    // Focuses the first control in traversal order; false when there is none.
    Q_INVOKABLE bool focusFirst();
    // Moves the focus for an arrow, Tab or Backtab; false when the key has
    // nowhere to go in this group.
    bool traverse(const QKeyEvent& event);

Q_SIGNALS:
    void policyChanged();
    void heldArrowsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QQuickItem*> collect() const;
    static void focusCandidate(QQuickItem* candidate);

    Policy _policy = Ordered;
    Qt::Orientations _heldArrows;
};
