#pragma once

#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

// The system's folder picker: asks the user for a folder, optionally starting
// in one; none when the user cancels. The app's own lives with the views
// (it needs a window); tests hand in a scripted one.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickFolder(QString title,
                                                           std::optional<QString> startFolder) = 0;
};
