#pragma once

#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

// What the opening of a playback asks of the comment (danmaku) layer: the
// studio of the playing item for the automatic match, and the match itself.
// The comment subsystem comes later; until then the player runs with the
// stand-in below, which has comments off and does nothing.
class PlayerDanmakuHelper {
public:
    virtual ~PlayerDanmakuHelper() = default;

    // The studio kept for the automatic match (none until one is known).
    virtual std::optional<QString> studio() const = 0;
    virtual void setStudio(std::optional<QString> studio) = 0;
    // Loads the series and keeps its first studio; failures are only logged.
    virtual QCoro::Task<> fetchSeriesStudio(QString seriesId) = 0;

    // Comments are on, and the helper has finished initialising.
    virtual bool isEnabled() const = 0;
    virtual bool isInitialized() const = 0;
    // The automatic match has been started for this playback.
    virtual bool isAutoMatchTriggered() const = 0;
    virtual void markAutoMatchTriggered() = 0;
    // The comments key and button: comments on or off.
    virtual void toggle() = 0;
    // Runs the automatic match; never raises.
    virtual QCoro::Task<> autoMatch(QString title, std::optional<qint64> episodeNumber,
                                    std::optional<qint64> seasonNumber,
                                    std::optional<QString> studio) = 0;
};

// Comments off: keeps the studio it is given and does nothing else.
class PlayerDanmakuHelperStandIn : public PlayerDanmakuHelper {
public:
    std::optional<QString> studio() const override { return _studio; }
    void setStudio(std::optional<QString> studio) override { _studio = std::move(studio); }
    QCoro::Task<> fetchSeriesStudio(QString) override { co_return; }
    bool isEnabled() const override { return false; }
    bool isInitialized() const override { return false; }
    bool isAutoMatchTriggered() const override { return _triggered; }
    void markAutoMatchTriggered() override { _triggered = true; }
    void toggle() override {}
    QCoro::Task<> autoMatch(QString, std::optional<qint64>, std::optional<qint64>,
                            std::optional<QString>) override {
        co_return;
    }

private:
    std::optional<QString> _studio;
    bool _triggered = false;
};
