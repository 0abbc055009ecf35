#pragma once

#include <QString>

#include "core/logging/log_event.h"

// Masks server addresses and secrets in a log line or an error text.
//
// The masking steps in their order, made safe against leaks:
// every URL loses its user name and password (the first one its whole address);
// the whole value of a header of a secret name (Authorization, X-Emby-Token,
// Password, Token, ...) is masked to the end of the line, and so are "Token="
// fields (as in X-Emby-Authorization), api_key values, JSON members such as
// "AccessToken" and "Pw" in any letter case, and Bearer tokens. Each secret is
// masked in its percent-encoded form too (api_key%3D..., %22Pw%22%3A%22...%22),
// as an address carried inside another address or a form body writes it.
// A name only counts as a whole word: "tokenizer" or "my_secret" stay.
class SanitizingOutput : public LogOutput {
public:
    static QString sanitize(const QString& text);

    // The log stage: every line of the event is replaced by sanitize(line).
    explicit SanitizingOutput(LogOutput* inner) : _inner(inner) {}
    void output(const OutputEvent& event) override;

private:
    LogOutput* _inner;
};
