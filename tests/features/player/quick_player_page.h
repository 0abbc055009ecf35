#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSize>
#include <memory>

#include "engine_page.h"
#include "features/player/launch/launch_record.h"
#include "playback_fixture.h"
#include "support/log_capture.h"

class PlayerEngine;
class PlayerPageAssembly;
class PlayerPageViewModel;

// A window and the QML engine of its pages, kept for page after page (a new
// window costs its first showing and the drawing's set-up each time).
struct QuickPlayerStage {
    QQmlEngine qml;
    QQuickWindow window;
};

// The real player page (the real engine on a clip the test made) in a
// window of a private X display, opened on the fake server's item. The test
// imports the player's QML plugin and runs under ZIRV_TEST_OPENGL_MAIN.
// The window and the QML engine are the page's own, or a stage's.
struct QuickPlayerPage {
    static constexpr int kWaitMs = 30000;

    // The scope's clock, which the page's controllers take: real time that
    // the test may move on (the controls' hide delay, the polls).
    engine_page::PacedClock clock;
    PlaybackFixture f;
    std::unique_ptr<QuickPlayerStage> ownStage;
    QQmlEngine& qml;
    QQuickWindow& window;
    // The root's stand-in (it closes the top popup on the back key, as the
    // app's root view does) and the page in it.
    std::unique_ptr<QQuickItem> root;
    QQuickItem* item = nullptr;
    PlayerPageViewModel* vm = nullptr;
    std::unique_ptr<QSignalSpy> closes;
    std::unique_ptr<LogCapture> log = std::make_unique<LogCapture>();

    // `host` "127.0.0.2" serves the item from no local address (a network
    // stream).
    explicit QuickPlayerPage(const QString& host = QStringLiteral("127.0.0.1"),
                             QuickPlayerStage* stage = nullptr)
        : f(true, host, &clock),
          ownStage(stage ? nullptr : std::make_unique<QuickPlayerStage>()),
          qml(stage ? stage->qml : ownStage->qml),
          window(stage ? stage->window : ownStage->window) {}
    ~QuickPlayerPage();

    // Serves `clip` as the item's stream and opens the page of `record` in
    // a window of `size`: true once the picture plays (else the log's last
    // lines go to stderr).
    bool open(const QString& clip, const LaunchRecord& record, QSize size);

    PlayerPageAssembly* assembly() const;
    PlayerEngine* engine() const;
    QQuickItem* find(const QString& name) const;
    ProviderScope& scope() { return *f.scope; }
};
