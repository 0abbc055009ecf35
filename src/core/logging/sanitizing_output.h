#pragma once

#include <QString>

#include "core/logging/log_event.h"

// Masks server addresses and secrets in a log line or an error text.
//
// The masking steps in their order, made safe against leaks:
// the whole value of an authorisation header is masked (to the end of the
// line), and so are X-Emby-Token, "Token=" fields (as in X-Emby-Authorization),
// api_key values, JSON members such as "AccessToken" and "Pw" in any letter
// case, and Bearer tokens.
class SanitizingOutput : public LogOutput {
public:
    static QString sanitize(const QString& text);

    // The log stage: every line of the event is replaced by sanitize(line).
    explicit SanitizingOutput(LogOutput* inner) : _inner(inner) {}
    void output(const OutputEvent& event) override;

private:
    LogOutput* _inner;
};
