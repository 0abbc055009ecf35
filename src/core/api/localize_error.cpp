/*
 * Turns a failure into the text shown to the user, taking the words from the message catalogue
 * passed in. Three overloads form a chain: the exception_ptr one rethrows to get at the object,
 * the std::exception one finds its real type, and the ApiException one picks a message by error
 * kind. Playback refusals are chosen by their error code instead. No state is kept between calls.
 */
#include "core/api/localize_error.h"

#include <string_view>

#include "core/api/api_exception.h"
#include "core/api/playback_api_mixin.h"

namespace {

// An empty server message says nothing; the catalogue text is shown instead.
const QString* serverMessageOf(const ApiException& e) {
    const auto& m = e.serverMessage();
    return m && !m->isEmpty() ? &*m : nullptr;
}

// The exception's own message is for the log (it is written in the client's
// log language and may carry the network layer's raw text); the screen gets
// the catalogue's words for what went wrong.
QString requestFailedReason(const AppLocalizations& l10n, const ApiException& e) {
    // A status code means that the server did reply, so 502 is reported as a bad response with
    // "502"; without one the failure counts as a failed connection.
    if (e.statusCode())
        return l10n.errorServerBadResponseStatus(QString::number(*e.statusCode()));
    return l10n.errorCannotConnectServer();
}

// The plain failures a request raises before it is sent, when there is no
// signed-in user or no access token to send it with.
bool isNotSignedIn(const std::exception& error) {
    const std::string_view text = error.what();
    // The match is exact and case-sensitive, so a change to either text where it is thrown must be
    // repeated here, or the raw English text reaches the screen.
    return text == "User not authenticated" || text == "Not authenticated";
}

QString playbackRefusal(const AppLocalizations& l10n, const PlaybackInfoError& e) {
    const QString& code = e.errorCode();
    if (code == u"NotAllowed")
        return l10n.playbackNotAllowed();
    if (code == u"NoCompatibleStream")
        return l10n.playbackNoCompatibleStream();
    if (code == u"RateLimitExceeded")
        return l10n.playbackRateLimited();
    // A code with no wording of its own is passed into the general message, so it stays visible to
    // the user.
    return l10n.playbackInfoFailed(code);
}

}  // namespace

QString localizeError(const AppLocalizations& l10n, const ApiException& e) {
    // Null when the server sent no usable text. Only four kinds look at it: unknown and
    // maintenance show it as it is, badRequest and badResponse set it inside a catalogue sentence.
    const QString* server = serverMessageOf(e);
    switch (e.kind()) {
        case NetworkErrorType::unknown:
            return server ? *server : l10n.errorUnknown();
        case NetworkErrorType::maintenance:
            return server ? *server : l10n.serverMaintenanceDefault();
        case NetworkErrorType::timeout:
            return l10n.commonRequestTimeout();
        case NetworkErrorType::networkUnavailable:
            return l10n.errorCannotConnectServer();
        case NetworkErrorType::cancelled:
            return l10n.errorRequestCancelled();
        case NetworkErrorType::invalidCredentials:
            return l10n.authInvalidCredentials();
        case NetworkErrorType::accountDisabled:
            return l10n.authAccountDisabled();
        case NetworkErrorType::permissionDenied:
            return l10n.errorInsufficientPermissions();
        case NetworkErrorType::badRequest:
            return server ? l10n.authLoginFailed(*server) : l10n.authBadRequest();
        case NetworkErrorType::endpointNotFound:
            return l10n.authEndpointNotFound();
        case NetworkErrorType::serverError:
            return l10n.commonServerError();
        case NetworkErrorType::badResponseHtml:
            return l10n.errorServerHtmlResponse();
        case NetworkErrorType::badResponse:
            if (server) {
                return l10n.authLoginFailed(*server);
            }
            // With neither server text nor status, the message is built with an empty status.
            return l10n.errorServerBadResponseStatus(
                e.statusCode() ? QString::number(*e.statusCode()) : QString());
        case NetworkErrorType::requestFailed:
            return l10n.errorRequestFailed(requestFailedReason(l10n, e));
    }
    // Reached only by a kind that has no case above.
    return l10n.errorUnknown();
}

QString localizeError(const AppLocalizations& l10n, const std::exception& error) {
    // The typed checks come first because what() would lose the kind, status and error code they
    // carry.
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
        return localizeError(l10n, *api);
    }
    if (const auto* refusal = dynamic_cast<const PlaybackInfoError*>(&error)) {
        return playbackRefusal(l10n, *refusal);
    }
    if (isNotSignedIn(error)) {
        return l10n.errorNotSignedIn();
    }
    return QString::fromUtf8(error.what());
}

QString localizeError(const AppLocalizations& l10n, const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so it has to be caught here.
    if (!error) {
        return QString();
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Catching by reference keeps the dynamic type, which the std::exception overload needs
        // for its casts.
        return localizeError(l10n, e);
    } catch (...) {
        // Something thrown that is not a std::exception has no text to read; the caller gets the
        // same empty string as for no error.
        return QString();
    }
}
