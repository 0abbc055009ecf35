/*
 * Looks a locale's catalogue up in a static hash; shared pointers keep returned references valid
 * when the hash grows.
 */
#include "shared/widgets/widget_texts.h"

#include <QHash>
#include <memory>

#include "core/utils/app_localizations.h"

const AppLocalizations& widgetTexts(const QString& localeName) {
    static QHash<QString, std::shared_ptr<AppLocalizations>> catalogues;
    std::shared_ptr<AppLocalizations>& texts = catalogues[localeName];
    if (!texts)
        texts = std::make_shared<AppLocalizations>(localeName);
    return *texts;
}
