#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/update/latest_release.h"

enum class UpdatePhase { idle, downloading, paused, applying, done, error };
enum class UpdateErrorKind { none, noPackage, unsupportedPlatform };

// The app's one self-updater: downloads a release's package for this
// installation, pauses, resumes or cancels that download, and installs it.
// Announces every change of its fields through `changed`.
class UpdateService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual UpdatePhase phase() const = 0;
    // Bytes on disk over the announced size, 0 to 1; stays at its last value
    // (0 at first) when no size is announced.
    virtual double progress() const = 0;
    virtual std::optional<QString> errorText() const = 0;
    virtual UpdateErrorKind errorKind() const = 0;

    // Downloads and installs the release's package; does nothing while a
    // download or an installation runs. Completes when both have finished or
    // failed.
    virtual QCoro::Task<> start(LatestRelease release) = 0;
    // Only while downloading: stops the request and keeps the partial file.
    virtual void pause() = 0;
    // Only while paused: continues from the bytes already on disk.
    virtual QCoro::Task<> resume() = 0;
    // The user's cancel: stops the request, deletes the partial file, resets.
    virtual void cancelDownload() = 0;
    // Idle, progress 0, no error, nothing chosen.
    virtual void reset() = 0;

    // "idle", "downloading", "paused", "applying", "done" or "error".
    static QString phaseName(UpdatePhase phase);
    QString phaseName() const { return phaseName(phase()); }

Q_SIGNALS:
    void changed();
};

// The service's fields as one value, for the services that keep them so.
struct UpdateServiceFields {
    UpdatePhase phase = UpdatePhase::idle;
    double progress = 0.0;
    std::optional<QString> errorText;
    UpdateErrorKind errorKind = UpdateErrorKind::none;

    bool operator==(const UpdateServiceFields&) const = default;
};

// A service that keeps its fields and announces a change only when they differ.
class FieldUpdateService : public UpdateService {
    Q_OBJECT
public:
    using UpdateService::UpdateService;

    UpdatePhase phase() const override { return _fields.phase; }
    double progress() const override { return _fields.progress; }
    std::optional<QString> errorText() const override { return _fields.errorText; }
    UpdateErrorKind errorKind() const override { return _fields.errorKind; }
    const UpdateServiceFields& fields() const { return _fields; }

protected:
    void setFields(UpdateServiceFields next);

private:
    UpdateServiceFields _fields;
};

// Until the app can install its own updates: always idle; starting reports
// that this platform does not support automatic updates.
class IdleUpdateService : public FieldUpdateService {
    Q_OBJECT
public:
    using FieldUpdateService::FieldUpdateService;

    QCoro::Task<> start(LatestRelease release) override;
    void pause() override {}
    QCoro::Task<> resume() override;
    void cancelDownload() override { reset(); }
    void reset() override { setFields({}); }
};
