#pragma once

#include <QStringList>

#include "core/update/update_service.h"

// An update service whose fields its user sets: the tests and the
// screenshot tour put it in any phase and read which operations were asked
// for. Its operations move between the phases as the real service's do,
// without downloading anything.
class ScriptedUpdateService : public FieldUpdateService {
    Q_OBJECT
public:
    using FieldUpdateService::FieldUpdateService;

    void script(UpdateServiceFields fields) { setFields(std::move(fields)); }
    // "start v2.1.0", "pause", "resume", "cancelDownload", "reset", in order.
    const QStringList& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

    QCoro::Task<> start(LatestRelease release) override;
    void pause() override;
    QCoro::Task<> resume() override;
    void cancelDownload() override;
    void reset() override;

private:
    QStringList _calls;
};
