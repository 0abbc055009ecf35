#pragma once

#include <QString>

// Masks server addresses and secrets in a log line or an error text.
class SanitizingOutput {
public:
    static QString sanitize(const QString& text);
};
