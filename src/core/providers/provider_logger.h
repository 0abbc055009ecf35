#pragma once

#include <QString>
#include <exception>

// The provider scope's observer that start-up installs: a provider whose
// creation threw, or whose async value (a future provider, an async family
// member) ended in error, is logged as an error on "General":
// "Provider <name> failed", with the error attached. A cancellation is not a
// failure and is not logged. It changes nothing else.
//
//     ProviderScope scope(std::move(overrides), ProviderLogger());
class ProviderLogger {
public:
    void operator()(const QString& providerName, std::exception_ptr error) const;

    // The text attached to the line: an exception's message, else a fixed one.
    static QString describe(const std::exception_ptr& error);
};
