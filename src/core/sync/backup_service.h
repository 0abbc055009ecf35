#pragma once

#include <QDate>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/sync/sync_payload.h"

// Backup files of the transfer document: their proposed name, and reading one.
class BackupService {
public:
    // "zirv-backup-" + the date as yyyy-MM-dd + ".json".
    static QString defaultFileName(const QDate& date = QDate::currentDate());

    // Reads the whole file as UTF-8 JSON text whose top level is an object
    // and gives the document. Writes and applies nothing. Throws
    // SyncPayloadError when the file cannot be read, is not UTF-8 JSON, holds
    // no object or breaks the document's reading rules.
    static QCoro::Task<SyncPayload> importFromFile(QString path);
    // The same over text already read.
    static SyncPayload readText(const QByteArray& text);
};
