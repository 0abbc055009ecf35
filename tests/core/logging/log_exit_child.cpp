// A process that logs and ends without flushing the logger, the way a process
// that exits normally does; the logger's test reads its log file afterwards.
//
//     log_exit_child FOLDER return|exit|teardown
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/logging/app_logger.h"
#include "core/logging/rotating_file_output.h"

namespace {

// Logs one line when it goes, among the static objects torn down at exit.
struct LogsWhenDestroyed {
    const char* text;
    ~LogsWhenDestroyed() { AppLogger::general().info(QString::fromLatin1(text)); }
};

void logAndExit() {
    AppLogger::general().info(QStringLiteral("held 3"));
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const char* how = argv[2];
    RotatingFileOutput::setDefaultFolderSource([folder] { return folder; });
    // Made before the logger's file: torn down after the logger has begun to exit.
    static LogsWhenDestroyed early{"torn down last"};
    AppLogger::init();
    AppLogger::general().info(QStringLiteral("held 1"));
    AppLogger::general().info(QStringLiteral("held 2"));
    if (std::strcmp(how, "exit") == 0)
        logAndExit();
    if (std::strcmp(how, "teardown") == 0) {
        // Made after it: torn down before.
        static LogsWhenDestroyed late{"torn down first"};
        AppLogger::general().info(QStringLiteral("held 3"));
    }
    if (std::strcmp(how, "return") == 0)
        AppLogger::general().info(QStringLiteral("held 3"));
    return 0;
}
