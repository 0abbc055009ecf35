/*
 * Lets QML publish a made-up release and put the update service in a chosen phase. Both calls
 * first check that the app's service is the scripted one and otherwise return false without
 * changing anything.
 */
#include "features/frame/update_tour.h"

#include "core/providers/provider_scope.h"
#include "core/providers/update_providers.h"
#include "core/update/scripted_update_service.h"
#include "shared/ui/app_scope.h"

namespace {

ScriptedUpdateService* scripted() {
    AppScope* app = AppScope::instance();
    return app ? qobject_cast<ScriptedUpdateService*>(&app->scope().read(updateServiceProvider))
               : nullptr;
}

}  // namespace

bool UpdateTourScript::publishRelease(const QString& tag, const QString& notes) {
    if (!scripted())
        return false;
    LatestRelease release;
    release.tag = tag;
    // Empty notes leave the field unset, not set to an empty string.
    if (!notes.isEmpty())
        release.notes = notes;
    AppScope::instance()->scope().read(latestReleaseProvider).publish({release});
    return true;
}

bool UpdateTourScript::script(const QString& phase, double progress, const QString& errorText) {
    ScriptedUpdateService* service = scripted();
    if (!service)
        return false;
    for (UpdatePhase p : {UpdatePhase::idle, UpdatePhase::downloading, UpdatePhase::paused,
                          UpdatePhase::applying, UpdatePhase::done, UpdatePhase::error}) {
        // Names are compared with the service's own phase names, case included. An unknown name
        // falls through to false and leaves the service untouched.
        if (UpdateService::phaseName(p) == phase) {
            service->script({p, progress,
                             errorText.isEmpty() ? std::nullopt : std::optional<QString>(errorText),
                             UpdateErrorKind::none});
            return true;
        }
    }
    return false;
}

#include "moc_update_tour.cpp"
