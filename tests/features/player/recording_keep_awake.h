#pragma once

#include <QStringList>

#include "platform/screen_keep_awake.h"

// The platform's keep-awake service as a test sees it: what it was asked, in order.
class RecordingKeepAwake : public platform::ScreenKeepAwake {
public:
    QStringList calls;
    void requestAwake() override { calls << QStringLiteral("request"); }
    void releaseAwake() override { calls << QStringLiteral("release"); }
};
