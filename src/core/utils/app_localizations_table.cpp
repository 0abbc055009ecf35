/*
 * Holds a constant table of message keys with their English texts and hands it out as a pointer to
 * the first row plus a row count. The two are used together, because the pointer carries no end:
 * valid indices run from 0 to the count minus 1. The rows have static storage, so the pointer
 * stays valid for the whole run and the caller must not free it.
 */
#include "core/utils/app_localizations_table.h"

#include <iterator>

namespace {

// Hand-kept until the catalogue data file generates this table; sorted by key.
constexpr AppLocalizationsRow kRows[] = {
    {"authAccountDisabled", "This account is disabled or has no login permission", {}, {}, {}, {}},
    {"authBadRequest",
     "Request parameters are incorrect, please check username and password",
     {},
     {},
     {},
     {}},
    {"authEndpointNotFound",
     "Login endpoint not found, please check the server address",
     {},
     {},
     {},
     {}},
    {"authInvalidCredentials",
     "Authentication failed: incorrect username or password",
     {},
     {},
     {},
     {}},
    {"authLoginFailed", "Login failed: {0}", {}, {}, {}, {}},
    {"commonRequestTimeout", "Request timed out, please check your network", {}, {}, {}, {}},
    {"commonServerError", "Server error, please try again later", {}, {}, {}, {}},
    {"detailRemainingHours", "{0} hr remaining", {}, {}, {}, {}},
    {"detailRemainingHoursMinutes", "{0} hr {1} min remaining", {}, {}, {}, {}},
    {"detailRemainingMinutes", "{0} min remaining", {}, {}, {}, {}},
    {"errorCannotConnectServer", "Cannot connect to server", {}, {}, {}, {}},
    {"errorInsufficientPermissions", "Insufficient permissions", {}, {}, {}, {}},
    {"errorRequestCancelled", "Request cancelled", {}, {}, {}, {}},
    {"errorRequestFailed", "Request failed: {0}", {}, {}, {}, {}},
    {"errorServerBadResponseStatus",
     "Server returned an unexpected response (status code: {0})",
     {},
     {},
     {},
     {}},
    {"errorServerHtmlResponse",
     "Server returned an invalid response format, the server address may be incorrect",
     {},
     {},
     {},
     {}},
    {"serverMaintenanceDefault",
     "Server is in maintenance mode. Please try again later.",
     {},
     {},
     {},
     {}},
};

}  // namespace

// A caller can bisect the rows by key only while new ones are inserted in order, as
// "detailRemainingHours" stands before "detailRemainingHoursMinutes".
const AppLocalizationsRow* appLocalizationsRows() {
    return kRows;
}

int appLocalizationsRowCount() {
    // Taken from the array itself, so adding a row needs no second edit.
    return static_cast<int>(std::size(kRows));
}
