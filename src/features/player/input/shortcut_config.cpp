/*
 * Holds the player's default shortcuts and translates Qt key codes into the logical key ids that
 * bindings are compared by. One static table is the source for the lookup of a single action, for
 * the map of default bindings and for the settings coroutine, so a default is changed in one
 * place. A key press has to go through fromQtKey before matches, which compares logical ids and
 * not Qt codes.
 */
#include "features/player/input/shortcut_config.h"

#include <Qt>

bool ShortcutBinding::matches(qint64 pressedKeyId, int modifiers) const {
    // Modifiers must be equal, not merely present: Ctrl+Shift+S does not match a binding of 's'
    // with control alone. Other bits, such as Qt::KeypadModifier, are ignored.
    return pressedKeyId == keyId && bool(modifiers & Qt::ControlModifier) == control &&
           bool(modifiers & Qt::ShiftModifier) == shift &&
           bool(modifiers & Qt::AltModifier) == alt && bool(modifiers & Qt::MetaModifier) == meta;
}

const QList<ShortcutConfig>& ShortcutConfig::all() {
    using A = ShortcutAction;
    using namespace logical_keys;
    // Letters are stored in lower case because fromQtKey returns them so; an upper-case id here
    // would not match a key press.
    static const QList<ShortcutConfig> table{
        {A::playPause, QStringLiteral("Space"), 32, false},
        {A::seekForward, QStringLiteral("→"), kArrowRight, false},
        {A::seekBackward, QStringLiteral("←"), kArrowLeft, false},
        {A::volumeUp, QStringLiteral("↑"), kArrowUp, false},
        {A::volumeDown, QStringLiteral("↓"), kArrowDown, false},
        {A::toggleFullscreen, QStringLiteral("Enter"), kEnter, false},
        {A::toggleMute, QStringLiteral("M"), 'm', false},
        {A::previousEpisode, QStringLiteral("P"), 'p', false},
        {A::nextEpisode, QStringLiteral("N"), 'n', false},
        {A::toggleDanmaku, QStringLiteral("D"), 'd', false},
        {A::goBack, QStringLiteral("Esc"), kEscape, false},
        {A::openSearch, QStringLiteral("F"), 'f', true},
        {A::toggleWindowFullscreen, QStringLiteral("F11"), kF11, false},
        {A::screenshot, QStringLiteral("Ctrl+S"), 's', true},
        {A::showInfo, QStringLiteral("I"), 'i', false},
        {A::longPressSpeed, QStringLiteral("Z"), 'z', false},
    };
    return table;
}

std::optional<ShortcutConfig> ShortcutConfig::getConfig(ShortcutAction action) {
    for (const ShortcutConfig& row : all()) {
        if (row.action == action)
            return row;
    }
    return std::nullopt;
}

QMap<ShortcutAction, ShortcutBinding> ShortcutConfig::defaultBindings() {
    QMap<ShortcutAction, ShortcutBinding> out;
    // Shift, alt and meta keep their false defaults. If an action had two rows, the later one
    // would win here, but the first in getConfig.
    for (const ShortcutConfig& row : all())
        out.insert(row.action, ShortcutBinding{row.defaultKeyId, row.defaultControl});
    return out;
}

qint64 logical_keys::fromQtKey(int qtKey) {
    // Must come before the printable range, which also covers A to Z and would return the
    // upper-case code: Key_M (0x4D) has to become 'm' (0x6D).
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey - Qt::Key_A + 'a';
    if (qtKey >= 0x20 && qtKey < 0x7F)
        return qtKey;
    // F11 is 10 above F1, so it gives kPlane + 0x80B, which is kF11.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return kPlane + 0x801 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kEnter;
        case Qt::Key_Escape:
            return kEscape;
        case Qt::Key_Backspace:
            return kPlane + 0x08;
        case Qt::Key_Tab:
            return kPlane + 0x09;
        case Qt::Key_Delete:
            return kPlane + 0x7F;
        case Qt::Key_Down:
            return kArrowDown;
        case Qt::Key_Left:
            return kArrowLeft;
        case Qt::Key_Right:
            return kArrowRight;
        case Qt::Key_Up:
            return kArrowUp;
        case Qt::Key_Select:
            return kPlane + 0x50C;
        default:
            // No branch above returns 0, so it cannot be confused with the id of a mapped key.
            return 0;
    }
}

QCoro::Task<QMap<ShortcutAction, ShortcutBinding>> ShortcutSettings::getAllBindings() {
    co_return ShortcutConfig::defaultBindings();
}

#include "moc_shortcut_config.cpp"
