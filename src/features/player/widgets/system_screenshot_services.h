#pragma once

#include <QObject>
#include <QPointer>

#include "platform/clipboard_service.h"
#include "platform/folder_picker.h"

#include <QQmlEngine>

// The clipboard of the GUI application: the image itself goes on it.
class GuiClipboardService : public ClipboardService {
public:
    bool setImage(const QByteArray& encoded) override;
};

// The system folder picker through Qt Quick's folder dialog, in the views'
// engine (a native dialog where the platform has one).
class QuickFolderPicker : public FolderPicker {
public:
    explicit QuickFolderPicker(QQmlEngine* engine) : _engine(engine) {}
    QCoro::Task<std::optional<QString>> pickFolder(QString title,
                                                   std::optional<QString> startFolder) override;

private:
    QPointer<QQmlEngine> _engine;
};
