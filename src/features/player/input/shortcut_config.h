#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

// The player's keyboard actions, in this order.
namespace shortcuts {
Q_NAMESPACE
enum class ShortcutAction {
    playPause,
    seekForward,
    seekBackward,
    volumeUp,
    volumeDown,
    toggleFullscreen,
    toggleMute,
    previousEpisode,
    nextEpisode,
    toggleDanmaku,
    goBack,
    openSearch,
    toggleWindowFullscreen,
    screenshot,
    showInfo,
    longPressSpeed,
};
Q_ENUM_NS(ShortcutAction)
}  // namespace shortcuts
using shortcuts::ShortcutAction;

// A key and the modifiers that must be held. The key is its logical key id:
// a printable key is the code point of its unshifted lower-case character,
// another key 2^32 plus its key code (the ids the stored bindings use).
struct ShortcutBinding {
    qint64 keyId = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;

    bool operator==(const ShortcutBinding&) const = default;
    // A key press of `keyId` with these modifiers (Qt::KeyboardModifiers).
    bool matches(qint64 pressedKeyId, int modifiers) const;
};

// The built-in default table: each action's key and Control flag.
struct ShortcutConfig {
    ShortcutAction action;
    QString defaultLabel;
    qint64 defaultKeyId;
    bool defaultControl;

    static const QList<ShortcutConfig>& all();
    static std::optional<ShortcutConfig> getConfig(ShortcutAction action);
    // The default binding of every action.
    static QMap<ShortcutAction, ShortcutBinding> defaultBindings();
};

namespace logical_keys {
inline constexpr qint64 kPlane = 4294967296LL;
inline constexpr qint64 kEnter = kPlane + 0x0D;
inline constexpr qint64 kEscape = kPlane + 0x1B;
inline constexpr qint64 kArrowDown = kPlane + 0x301;
inline constexpr qint64 kArrowLeft = kPlane + 0x302;
inline constexpr qint64 kArrowRight = kPlane + 0x303;
inline constexpr qint64 kArrowUp = kPlane + 0x304;
inline constexpr qint64 kF11 = kPlane + 0x80B;
// The logical key id of a Qt key code (Qt::Key); 0 for keys it has none for.
qint64 fromQtKey(int qtKey);
}  // namespace logical_keys

// The user's stored bindings. A stand-in until the shortcut settings exist:
// every action answers its default.
class ShortcutSettings {
public:
    static QCoro::Task<QMap<ShortcutAction, ShortcutBinding>> getAllBindings();
};
