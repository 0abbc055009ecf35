#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

#include "features/player/playback/player_drawer_controller.h"
#include "features/player/widgets/player_panel_presenter.h"
#include "features/player/widgets/screenshot_controller.h"
#include "features/player/widgets/subtitle_search_model.h"

class PlayerPageAssembly;
class PlayerPageViewModel;
class ProviderScope;
class Timer;

// What the player's panels need beyond the playback's assembly: its panel
// presenter and screenshot controller as the page's playback changes (an
// episode switch), the subtitle search's model, and the playback
// information read each second while its panel is open.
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
    PlayerPanelPresenter* presenter() const;
    ScreenshotController* screenshots() const;
    PlayerDrawerController* drawer() const;
    QString itemName() const;
    QVariantList infoRows() const { return _infoRows; }
    bool readingInfo() const { return _readingInfo; }
    void setReadingInfo(bool reading);

    // A new model for one opening of the subtitle search (owned by the caller's item).
    Q_INVOKABLE SubtitleSearchModel* newSubtitleSearch(QObject* owner);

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

    QPointer<PlayerPageViewModel> _session;
    QPointer<PlayerPageAssembly> _controllers;
    std::unique_ptr<Timer> _infoTimer;
    QVariantList _infoRows;
    bool _readingInfo = false;
    bool _infoBusy = false;
};
