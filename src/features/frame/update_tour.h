#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// The screenshot tour's hold on the update service: when the app runs
// under the automation channel its service is the scripted one, and this
// names a release and puts the service in a phase. Elsewhere it does nothing.
class UpdateTourScript : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    // A release with notes becomes the latest one; false without the
    // scripted service.
    Q_INVOKABLE bool publishRelease(const QString& tag, const QString& notes);
    // "idle", "downloading", "paused", "applying", "done" or "error".
    Q_INVOKABLE bool script(const QString& phase, double progress, const QString& errorText);
};
