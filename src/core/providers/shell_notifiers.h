#pragma once

#include <QString>
#include <optional>

#include "core/providers/notifier.h"

// The small app-wide values of the shell: the layout mode, the add-server
// mode, the one-shot command to the mobile shell and the fullscreen flag.

// "auto", "desktop" or "tv" (the words of the setting "layout_mode").
struct LayoutModeState {
    Q_GADGET
    Q_PROPERTY(QString mode MEMBER mode)
public:
    QString mode = QStringLiteral("auto");

    bool operator==(const LayoutModeState&) const = default;
};

// "auto" at start whatever is stored: the display settings page assigns the
// mode it has just stored, and views that decide TV layout also ask the
// process-wide layout rules.
class LayoutModeNotifier : public Notifier<LayoutModeState> {
    Q_OBJECT
    Q_PROPERTY(LayoutModeState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    const QString& mode() const { return state().mode; }
    void setMode(const QString& mode) { setState(LayoutModeState{mode}); }
};

struct AddServerModeState {
    Q_GADGET
    Q_PROPERTY(bool enabled MEMBER enabled)
public:
    bool enabled = false;

    bool operator==(const AddServerModeState&) const = default;
};

// On while the user menu sends the user to the login page to add another
// server: the login page then starts with an empty address, and turns it off.
class AddServerModeNotifier : public Notifier<AddServerModeState> {
    Q_OBJECT
    Q_PROPERTY(AddServerModeState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    bool isEnabled() const { return state().enabled; }
    Q_INVOKABLE void enable() { setState(AddServerModeState{true}); }
    Q_INVOKABLE void disable() { setState(AddServerModeState{false}); }
};

// A request to the mobile shell to show one of its bottom-navigation pages.
struct ShellCommand {
    Q_GADGET
    Q_PROPERTY(int page MEMBER page)
public:
    // The settings page of the mobile shell; the only page asked for.
    static constexpr int kSettingsPage = 2;

    int page = kSettingsPage;

    bool operator==(const ShellCommand&) const = default;
};

// The command waiting for the mobile shell, if any. Every command is a new
// one: `sequence` counts them, so two equal commands in a row are two
// changes of the state.
struct ShellCommandState {
    Q_GADGET
    Q_PROPERTY(bool hasCommand READ hasCommand)
    Q_PROPERTY(int page READ page)
public:
    std::optional<ShellCommand> command;
    quint64 sequence = 0;

    bool hasCommand() const { return command.has_value(); }
    // -1 without a command.
    int page() const { return command ? command->page : -1; }
    bool operator==(const ShellCommandState&) const = default;
};

class ShellCommandNotifier : public Notifier<ShellCommandState> {
    Q_OBJECT
    Q_PROPERTY(ShellCommandState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    const std::optional<ShellCommand>& command() const { return state().command; }
    // A pushed page asks for the settings page (after popping back to the
    // root route); seen as a new command and as `commandIssued` every time.
    Q_INVOKABLE void switchToTab();
    // The shell has taken the command.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void commandIssued(const ShellCommand& command);
};

struct FullscreenState {
    Q_GADGET
    Q_PROPERTY(bool fullscreen MEMBER fullscreen)
public:
    bool fullscreen = false;

    bool operator==(const FullscreenState&) const = default;
};

// Whether the window is in full screen, as the code that toggles it last set
// it; false at start.
class FullscreenNotifier : public Notifier<FullscreenState> {
    Q_OBJECT
    Q_PROPERTY(FullscreenState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool fullscreen READ isFullscreen WRITE setFullscreen NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    bool isFullscreen() const { return state().fullscreen; }
    void setFullscreen(bool fullscreen) { setState(FullscreenState{fullscreen}); }
};
