#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

// The message catalogue of one locale. Every user-facing text is looked up by
// its message key; parameterised messages fill "{0}", "{1}" ... in one pass, so
// an argument that itself contains braces is never expanded again.
// A key the locale lacks falls back to English; a key nobody knows yields the
// key itself, so a missing text shows up on screen instead of crashing.
class AppLocalizations {
public:
    // "en", "ja", "ko", "zh", "zh_TW" (a region suffix such as "en_US" is ignored
    // when only the language is catalogued).
    explicit AppLocalizations(QString localeName = QStringLiteral("en"));

    static const AppLocalizations& english();
    static QStringList supportedLocales();

    const QString& localeName() const { return _localeName; }
    bool contains(std::string_view key) const;

    QString text(std::string_view key) const;
    QString text(std::string_view key, const QStringList& args) const;

    // Typed accessors of the messages the core layers use.
    QString authAccountDisabled() const { return text("authAccountDisabled"); }
    QString authBadRequest() const { return text("authBadRequest"); }
    QString authEndpointNotFound() const { return text("authEndpointNotFound"); }
    QString authInvalidCredentials() const { return text("authInvalidCredentials"); }
    QString authLoginFailed(const QString& message) const {
        return text("authLoginFailed", {message});
    }
    QString commonRequestTimeout() const { return text("commonRequestTimeout"); }
    QString commonServerError() const { return text("commonServerError"); }
    QString detailRemainingHours(qint64 hours) const {
        return text("detailRemainingHours", {QString::number(hours)});
    }
    QString detailRemainingHoursMinutes(qint64 hours, qint64 minutes) const {
        return text("detailRemainingHoursMinutes",
                    {QString::number(hours), QString::number(minutes)});
    }
    QString detailRemainingMinutes(qint64 minutes) const {
        return text("detailRemainingMinutes", {QString::number(minutes)});
    }
    QString errorCannotConnectServer() const { return text("errorCannotConnectServer"); }
    QString errorInsufficientPermissions() const { return text("errorInsufficientPermissions"); }
    QString errorRequestCancelled() const { return text("errorRequestCancelled"); }
    QString errorRequestFailed(const QString& message) const {
        return text("errorRequestFailed", {message});
    }
    QString errorServerBadResponseStatus(const QString& status) const {
        return text("errorServerBadResponseStatus", {status});
    }
    QString errorServerHtmlResponse() const { return text("errorServerHtmlResponse"); }
    QString serverMaintenanceDefault() const { return text("serverMaintenanceDefault"); }

    // Replaces "{n}" with args[n]; other braces are kept as they stand.
    static QString fill(const QString& pattern, const QStringList& args);

private:
    QString _localeName;
    QString _language;
};
