#pragma once

#include <QObject>
#include <optional>

// The tabs of the TV-mode player drawer, in this order.
namespace player_drawer {
Q_NAMESPACE
enum class PlayerDrawerTab { playlist, subtitle, audio, speed, settings };
Q_ENUM_NS(PlayerDrawerTab)
}  // namespace player_drawer
using player_drawer::PlayerDrawerTab;

// Which tab of the TV-mode player drawer is open (none: closed). Listeners
// hear of a change of the open tab only.
class PlayerDrawerController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    // The open tab's position in PlayerDrawerTab, -1 when closed.
    Q_PROPERTY(int openTabIndex READ openTabIndex NOTIFY changed)
public:
    using QObject::QObject;

    const std::optional<PlayerDrawerTab>& openTab() const { return _open; }
    bool isOpen() const { return _open.has_value(); }
    int openTabIndex() const { return _open ? int(*_open) : -1; }

    void open(PlayerDrawerTab tab);
    // The open tab again closes the drawer; another tab opens it.
    void toggle(PlayerDrawerTab tab);
    void close();

Q_SIGNALS:
    void changed();

private:
    void set(std::optional<PlayerDrawerTab> tab);

    std::optional<PlayerDrawerTab> _open;
};
