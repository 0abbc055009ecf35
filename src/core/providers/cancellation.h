#pragma once

#include <exception>
#include <stop_token>

// Whether a failure is the end of work that someone cancelled rather than a
// failure of the work itself: the work's token was stopped, or the error is a
// cancelled request (an ApiException of kind cancelled, or a request failure
// of kind cancel). Such an end is never reported as a failure of the network
// or of a provider.
bool isCancellation(const std::exception_ptr& error, const std::stop_token& cancel = {});
