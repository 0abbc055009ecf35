/*
 * Turns a backup file into a SyncPayload in stages: raw bytes, a depth check, parsing, the
 * top-level check, then SyncPayload::fromJson. Failures that these stages detect surface as
 * SyncPayloadError.
 */
#include "core/sync/backup_service.h"

#include <QFile>
#include <exception>

#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"

QString BackupService::defaultFileName(const QDate& date) {
    // The month and day are padded to two digits, so 5 March 2024 gives
    // zirv-backup-2024-03-05.json.
    return QStringLiteral("zirv-backup-") + QString::number(date.year()) + QLatin1Char('-') +
           QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) + QStringLiteral(".json");
}

SyncPayload BackupService::readText(const QByteArray& text) {
    const std::string_view view(text.constData(), size_t(text.size()));
    if (jsonscan::deeperThan(view)) {
        throw SyncPayloadError("Backup file: the JSON nests too deeply");
    }
    nlohmann::ordered_json document;
    try {
        // The parser refuses text that is not UTF-8.
        document = nlohmann::ordered_json::parse(view.begin(), view.end());
    } catch (const std::exception& error) {
        throw SyncPayloadError(std::string("Backup file: not valid JSON: ") + error.what());
    }
    if (!document.is_object()) {
        throw SyncPayloadError("Backup file: the top level is not a JSON object");
    }
    // This stays outside the try block, so its errors keep their own wording instead of being
    // labelled invalid JSON.
    return SyncPayload::fromJson(document);
}

QCoro::Task<SyncPayload> BackupService::importFromFile(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw SyncPayloadError(
            QStringLiteral("Backup file %1: %2").arg(path, file.errorString()).toStdString());
    }
    const QByteArray text = file.readAll();
    // readAll returns whatever it got before a failure; without this test a partial read would be
    // reported as bad JSON.
    if (file.error() != QFile::NoError) {
        throw SyncPayloadError(
            QStringLiteral("Backup file %1: %2").arg(path, file.errorString()).toStdString());
    }
    co_return readText(text);
}
