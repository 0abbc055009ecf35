#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

#include "features/player/player_drawer_controller.h"
#include "features/player/player_shortcut_handler.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "features/player/widgets/screenshot_controller.h"
#include "features/player/widgets/subtitle_search_model.h"

class PlayerPageControllers;
class PlayerPageController;
class ProviderScope;
class Timer;
class GuiClipboardService;
class QuickFolderPicker;

// The player page's panels, screenshots and keys over the page's session:
// the panel presenter, the screenshot controller and the shortcut handler,
// built from the session's controllers (again after an episode switch),
// the subtitle search's model, and the playback information read each
// second while its panel is open. Until the player page is rebuilt the
// views reach them here.
class PlayerPanelHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(PlayerPanelPresenter* presenter READ presenter NOTIFY controllersChanged)
    Q_PROPERTY(ScreenshotController* screenshots READ screenshots NOTIFY controllersChanged)
    Q_PROPERTY(PlayerDrawerController* drawer READ drawer NOTIFY controllersChanged)
    // The playing item's name (the screenshot's file-name prefix).
    Q_PROPERTY(QString itemName READ itemName NOTIFY controllersChanged)
    // {label, value} rows of the information panel, while it reads.
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY infoRowsChanged)
    Q_PROPERTY(bool readingInfo READ readingInfo WRITE setReadingInfo NOTIFY infoRowsChanged)
public:
    explicit PlayerPanelHost(QObject* parent = nullptr);
    ~PlayerPanelHost() override;

    QObject* session() const;
    void setSession(QObject* session);
    PlayerPanelPresenter* presenter() const { return _presenter.get(); }
    ScreenshotController* screenshots() const { return _screenshots.get(); }
    PlayerDrawerController* drawer() const;
    QString itemName() const;
    QVariantList infoRows() const { return _infoRows; }
    bool readingInfo() const { return _readingInfo; }
    void setReadingInfo(bool reading);

    // A new model for one opening of the subtitle search (owned by the caller's item).
    Q_INVOKABLE SubtitleSearchModel* newSubtitleSearch(QObject* owner);
    // The page's keys.
    Q_INVOKABLE bool keyPressed(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE bool keyReleased(int key, int modifiers, bool autoRepeat);

    // The rows of the information panel from the engine's values.
    static QVariantList infoRowsFrom(const QVariantMap& values, const AppLocalizations& l10n);

Q_SIGNALS:
    void sessionChanged();
    void controllersChanged();
    void infoRowsChanged();

private:
    void rebuild();
    ProviderScope* scope() const;
    AppLocalizations texts() const;
    QCoro::Task<> readInfo();

    QPointer<PlayerPageController> _session;
    QPointer<PlayerPageControllers> _controllers;
    std::unique_ptr<PlayerPanelPresenter> _presenter;
    std::unique_ptr<ScreenshotController> _screenshots;
    std::unique_ptr<PlayerShortcutHandler> _shortcuts;
    std::unique_ptr<GuiClipboardService> _clipboard;
    std::unique_ptr<QuickFolderPicker> _picker;
    std::unique_ptr<Timer> _infoTimer;
    QVariantList _infoRows;
    bool _readingInfo = false;
    bool _infoBusy = false;
};
