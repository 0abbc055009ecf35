#include "core/providers/layout_mode.h"

ProcessLayoutMode& ProcessLayoutMode::instance() {
    static ProcessLayoutMode* const mode = new ProcessLayoutMode();  // lives as long as the process
    return *mode;
}

void ProcessLayoutMode::setMode(const QString& mode) {
    if (mode == _mode) {
        return;
    }
    _mode = mode;
    Q_EMIT modeChanged();
}

#include "moc_layout_mode.cpp"
