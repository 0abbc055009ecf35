#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// Hands a web address to the system, which opens it in an external
// application (the browser). Only http and https addresses with a host are
// handed on (the scheme in any case): links come from server metadata, and
// another scheme (javascript:, file:, smb: ...) could start a local program
// or reach a local file.
class UrlOpener {
public:
    // What reaches the system: true when it took the address. Tests replace it.
    using Open = std::function<bool(const QUrl& url)>;

    // The address as it is handed on; none when it does not parse, is not
    // http or https, or has no host.
    static std::optional<QUrl> webAddress(const QString& text);

    // Opens `text`; on refusal `error` (when given) is "Cannot open link: " +
    // the text and nothing reaches the system.
    static bool openWebAddress(const QString& text, QString* error = nullptr);

    // The system's opener ("xdg-open" started detached) unless replaced.
    static void setOpen(Open open);
    static void resetOpen();
};
