#pragma once

#include <QString>
#include <exception>

#include "core/utils/app_localizations.h"

class ApiException;

// The sentence a screen shows for a failure, in the catalogue's language.
// A server failure is worded by its kind, a request made without a sign-in
// says so; any other error shows its own text.
QString localizeError(const AppLocalizations& l10n, const ApiException& error);
QString localizeError(const AppLocalizations& l10n, const std::exception& error);
// For catch (...) sites: an unknown object gives an empty text.
QString localizeError(const AppLocalizations& l10n, const std::exception_ptr& error);
