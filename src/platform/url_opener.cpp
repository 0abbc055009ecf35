/*
 * Parses a text into a QUrl, refuses what is not a web address, and passes the rest to a
 * replaceable function that by default starts a detached program. That function is process-wide
 * state, kept in one static that opening, replacing and resetting share.
 */
#include "platform/url_opener.h"

#include "platform/process_launcher.h"

namespace {

bool systemOpen(const QUrl& url) {
    // The address is one argument: no shell sees it.
    return ProcessLauncher::startDetached(QStringLiteral("xdg-open"),
                                          {url.toString(QUrl::FullyEncoded)})
        .started;
}

UrlOpener::Open& current() {
    static UrlOpener::Open open = systemOpen;
    return open;
}

}  // namespace

std::optional<QUrl> UrlOpener::webAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool UrlOpener::openWebAddress(const QString& text, QString* error) {
    const std::optional<QUrl> url = webAddress(text);
    // The function is tested before the call because calling an empty std::function throws; an
    // empty one set through setOpen() therefore refuses every address.
    if (url && current() && current()(*url))
        return true;
    if (error)
        *error = QStringLiteral("Cannot open link: ") + text;
    return false;
}

void UrlOpener::setOpen(Open open) {
    current() = std::move(open);
}

void UrlOpener::resetOpen() {
    current() = systemOpen;
}
