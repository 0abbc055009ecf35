#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "features/frame/window_controls.h"

class ProviderScope;

// What the header shows of the app's state: the signed-in user's name and
// picture address (with the avatar refresh stamp), and the fullscreen flag,
// which it also keeps in step with the window (at creation, on every return
// of the application to the foreground, and 50 ms after its own toggle).
class AppHeaderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY userChanged)
    Q_PROPERTY(bool fullscreen READ isFullscreen NOTIFY fullscreenChanged)
public:
    explicit AppHeaderViewModel(QObject* parent = nullptr);
    AppHeaderViewModel(ProviderScope& scope, WindowControls& window, QObject* parent = nullptr);
    ~AppHeaderViewModel() override;

    QString userName() const;
    QString avatarUrl() const;
    bool isFullscreen() const;

    Q_INVOKABLE void toggleFullscreen();
    QCoro::Task<> toggleFullscreenTask();
    Q_INVOKABLE void syncFullscreen();

Q_SIGNALS:
    void userChanged();
    void fullscreenChanged();

private:
    QPointer<ProviderScope> _scope;
    std::unique_ptr<FullscreenToggle> _toggle;
};
