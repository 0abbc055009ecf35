#pragma once

#include <QList>
#include <QObject>
#include <chrono>
#include <optional>

#include "core/domain/media_item.h"
#include "core/logging/app_logger.h"

// When the "Skip Intro" and "Skip Credits" buttons are offered and when the
// player jumps over a segment by itself. It never seeks: after a skip it
// leaves `pendingSeekTarget` for the page, which seeks when notified.
class PlayerSkipController : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(bool introVisible READ isIntroVisible NOTIFY changed)
    Q_PROPERTY(bool creditsVisible READ isCreditsVisible NOTIFY changed)
public:
    using Duration = std::chrono::microseconds;

    // Default length of an intro without an end marker, in ticks (30 s).
    static constexpr qint64 kDefaultIntroTicks = 300'000'000;
    static constexpr Duration kCreditsTail{3'000'000};

    struct Input {
        bool autoSkipCredits = false;
        bool autoSkipIntro = false;
        std::optional<QList<domain::MediaChapter>> chapters;
        bool creditsEnabled = true;
        Duration duration{0};
        bool introEnabled = true;
        Duration position{0};
    };

    explicit PlayerSkipController(QObject* parent = nullptr);

    void update(Input input);

    bool isIntroVisible() const;
    bool isCreditsVisible() const;
    bool introSkipped() const { return _introSkipped; }
    bool creditsSkipped() const { return _creditsSkipped; }
    std::optional<Duration> pendingSeekTarget() const { return _pendingSeekTarget; }

    Q_INVOKABLE void skipIntro();
    Q_INVOKABLE void skipCredits();

Q_SIGNALS:
    void changed();

private:
    void findMarkers();
    qint64 positionTicks() const { return _input.position.count() * 10; }
    qint64 introStartTicks() const;
    qint64 introEndTicks() const;
    Duration introTarget() const { return Duration(introEndTicks() / 10); }
    Duration creditsTarget() const;

    Input _input;
    bool _introSkipped = false;
    bool _creditsSkipped = false;
    std::optional<domain::MediaChapter> _introStart;
    std::optional<domain::MediaChapter> _introEnd;
    std::optional<domain::MediaChapter> _creditsStart;
    std::optional<Duration> _pendingSeekTarget;
    bool _lastIntroVisible = false;
    bool _lastCreditsVisible = false;
};
