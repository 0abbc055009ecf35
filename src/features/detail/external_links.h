#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// What the external-links dialog does with its link: the copy icon puts the
// address on the clipboard and says "Copied"; the open button hands it to
// the system's opener (the browser). Only http and https links reach the
// opener; any other link, or one the system refuses, gives the error toast
// "Failed to open link: Cannot open link: " + the link.
class DetailLinkActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DetailLinkActions(QObject* parent = nullptr);

    Q_INVOKABLE void copy(const QString& url) const;
    // True when the opener took the link.
    Q_INVOKABLE bool open(const QString& url) const;

private:
    QString localeName() const;
};
