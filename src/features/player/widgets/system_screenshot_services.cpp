/*
 * Puts decoded pictures on the GUI clipboard and asks for a folder through a dialog built from an
 * inline QML string. The picker opens the dialog, suspends its coroutine until a helper object
 * hears either answer, then reads the chosen folder from the dialog.
 */
#include "features/player/widgets/system_screenshot_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <memory>

#include <QCoro/QCoroSignal>

bool GuiClipboardService::setImage(const QByteArray& encoded) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = QImage::fromData(encoded);
    // Bytes that don't decode leave the clipboard as it was.
    if (!clipboard || image.isNull())
        return false;
    clipboard->setImage(image);
    return true;
}

namespace {

// Hears the dialog's answer.
class FolderAnswer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool accepted = false;
public Q_SLOTS:
    void onAccepted() {
        // Set before done() is emitted, since the waiting coroutine may resume inside the
        // emission.
        accepted = true;
        Q_EMIT done();
    }
    void onRejected() { Q_EMIT done(); }
Q_SIGNALS:
    void done();
};

}  // namespace

QCoro::Task<std::optional<QString>> QuickFolderPicker::pickFolder(
    QString title, std::optional<QString> startFolder) {
    if (!_engine)
        co_return std::nullopt;
    QQmlComponent component(_engine);
    component.setData("import QtQuick.Dialogs\nFolderDialog {}\n", QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    if (!dialog)
        co_return std::nullopt;
    dialog->setProperty("title", title);
    if (startFolder)
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(*startFolder));
    // A child of the dialog, so it is deleted with it when the coroutine ends.
    auto* answer = new FolderAnswer(dialog.get());
    // The dialog is known here only as a QObject, so its signals are connected by name.
    QObject::connect(dialog.get(), SIGNAL(accepted()), answer, SLOT(onAccepted()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), answer, SLOT(onRejected()));
    QMetaObject::invokeMethod(dialog.get(), "open");
    auto finished = qCoro(answer, &FolderAnswer::done);
    co_await std::move(finished);
    if (!answer->accepted)
        co_return std::nullopt;
    const QUrl folder = dialog->property("selectedFolder").toUrl();
    if (!folder.isLocalFile())
        co_return std::nullopt;
    co_return folder.toLocalFile();
}

#include "system_screenshot_services.moc"
