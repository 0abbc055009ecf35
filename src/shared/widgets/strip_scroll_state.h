#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <optional>

// Whether a horizontal strip (the episode strip, the stream card row) can
// scroll left or right, for its scroll buttons.
namespace strip_scroll {

struct Flags {
    bool canScrollLeft = false;
    bool canScrollRight = false;
    bool operator==(const Flags&) const = default;
};
// None (nothing changes) while the strip is not shown or its list is not
// laid out; else left when the offset is above 0 and right when it is below
// the largest offset.
std::optional<Flags> flagsOf(bool shown, bool attached, double offset, double maxOffset);

}  // namespace strip_scroll

// A strip's two flags for QML: check() after the first frame, after a frame
// whose item count changed and on every scroll; the flags change (and
// announce it) only when a check gives other ones.
class StripScrollState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canScrollLeft READ canScrollLeft NOTIFY flagsChanged)
    Q_PROPERTY(bool canScrollRight READ canScrollRight NOTIFY flagsChanged)
public:
    using QObject::QObject;

    bool canScrollLeft() const { return _flags.canScrollLeft; }
    bool canScrollRight() const { return _flags.canScrollRight; }

    Q_INVOKABLE void check(bool shown, bool attached, double offset, double maxOffset);

Q_SIGNALS:
    void flagsChanged();

private:
    strip_scroll::Flags _flags;
};
