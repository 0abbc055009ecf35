#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

class DanmakuScreen;
class FrameTicker;

// What the screenshot tour shows of the comment renderer: a view filling
// `target`, fed a fixed set of comments (four scrolling ones on four tracks,
// one at the top and one at the bottom, in colours, Chinese and Latin) and
// paused at tick 3,000. Each frame counts as 20 ms, so the scene is the same
// however fast the machine draws. `settled` once all of it is drawn.
class DanmakuTourScript : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
public:
    explicit DanmakuTourScript(QObject* parent = nullptr);
    ~DanmakuTourScript() override;

    QQuickItem* target() const { return _target; }
    void setTarget(QQuickItem* target);
    bool settled() const { return _settled; }

    // The tick the scene stops at.
    static constexpr int kPauseTick = 3000;

    Q_INVOKABLE void run();

Q_SIGNALS:
    void targetChanged();
    void settledChanged();

private:
    void afterFrame(double elapsedMs);
    void checkSettled();

    QPointer<QQuickItem> _target;
    QPointer<DanmakuScreen> _screen;
    FrameTicker* _ticker = nullptr;
    int _fed = 0;
    bool _paused = false;
    bool _settled = false;
};
