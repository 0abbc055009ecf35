#pragma once

#include <QObject>
#include <QString>

// The process's layout mode: "auto", "desktop" or "tv". Start-up sets it from
// the setting "layout_mode" and the display settings page whenever the user
// picks a layout. It is the only source of TV mode: nothing tries to detect a
// television. One per process, because views ask for TV mode without any
// context to find a scope by.
class ProcessLayoutMode : public QObject {
    Q_OBJECT
public:
    static ProcessLayoutMode& instance();

    QString mode() const { return _mode; }
    // Any text is kept; only "tv" turns TV mode on ("desktop" and "auto" alike).
    void setMode(const QString& mode);
    bool isTVMode() const { return _mode == QLatin1String("tv"); }

Q_SIGNALS:
    void modeChanged();

private:
    ProcessLayoutMode() = default;

    QString _mode = QStringLiteral("auto");
};
