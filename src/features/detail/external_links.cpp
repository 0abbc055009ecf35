/*
 * Backs two link buttons: copying writes to the system clipboard and then raises a success toast,
 * while opening goes through UrlOpener and raises a toast only on failure.
 */
#include "features/detail/external_links.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/providers/locale_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "platform/url_opener.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/toast_queue.h"

DetailLinkActions::DetailLinkActions(QObject* parent) : QObject(parent) {}

QString DetailLinkActions::localeName() const {
    // Read at each call, so a toast follows the interface language in force at that moment;
    // English serves when there is no AppScope instance.
    if (AppScope* app = AppScope::instance())
        return app->scope().read(localeProvider).interfaceLocaleCode();
    return QStringLiteral("en");
}

void DetailLinkActions::copy(const QString& url) const {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(url);
    ToastQueue::instance().showSuccess(AppLocalizations(localeName()).commonCopied());
}

bool DetailLinkActions::open(const QString& url) const {
    QString error;
    if (UrlOpener::openWebAddress(url, &error))
        return true;
    ToastQueue::instance().showError(AppLocalizations(localeName()).commonOpenLinkFailed(error));
    return false;
}

#include "moc_external_links.cpp"
