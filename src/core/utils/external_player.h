#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>

// A desktop program the user can hand a stream to instead of the built-in
// player. `arguments` is a template in which "{url}" stands for the stream
// address.
struct ExternalPlayer {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString executablePath MEMBER executablePath)
    Q_PROPERTY(QString arguments MEMBER arguments)
public:
    QString id;
    QString name;
    QString executablePath;
    QString arguments = defaultArguments();

    static QString defaultArguments() { return QStringLiteral("\"{url}\""); }

    bool operator==(const ExternalPlayer&) const = default;

    // Throws std::invalid_argument when the object lacks a text id or name, or
    // when a present executablePath or arguments is neither null nor text.
    static ExternalPlayer fromJson(const nlohmann::ordered_json& object);
    // The four members in field order.
    nlohmann::ordered_json toJson() const;
    ExternalPlayer copyWith(const QString& newExecutablePath) const;
};
