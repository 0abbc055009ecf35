// Log lines per second through the sanitiser, the daily-file output and the
// whole logger chain (format, sanitise, console, file).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "core/logging/app_logger.h"
#include "core/logging/colored_console_output.h"
#include "core/logging/rotating_file_output.h"
#include "core/logging/sanitizing_output.h"
#include "core/utils/zirv_paths.h"

namespace {

const QString kPlain =
    QStringLiteral("2025-03-04 09:05:07.042 [info ] [UI] 首页加载完成，共 12 项");
const QString kUrl = QStringLiteral(
    "2025-03-04 09:05:07.042 [info ] [Emby] GET "
    "https://emby.example.com:8920/emby/Users/abc/Items?api_key=0f9a8b7c&Limit=50&Fields=Overview");
const QString kSecrets = QStringLiteral(
    "2025-03-04 09:05:07.042 [error] [Emby] 登录失败 {\"Username\":\"bob\",\"Pw\":\"hunter2\"} | "
    "X-Emby-Authorization: MediaBrowser Client=\"Zirv\", Device=\"PC\", Token=\"abc\"");

// Loop shared by the three sanitiser benchmarks. DoNotOptimize keeps the unused result alive, so
// the compiler can't drop the work being timed.
void sanitize(benchmark::State& state, const QString& line) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SanitizingOutput::sanitize(line));
    state.SetItemsProcessed(state.iterations());
}

void BM_SanitizePlainLine(benchmark::State& state) {
    sanitize(state, kPlain);
}
void BM_SanitizeLineWithUrl(benchmark::State& state) {
    sanitize(state, kUrl);
}
void BM_SanitizeLineWithSecrets(benchmark::State& state) {
    sanitize(state, kSecrets);
}

void BM_FileOutput(benchmark::State& state) {
    QTemporaryDir dir;
    // The date callback returns a fixed day, so passing midnight can't change the file during a
    // run. The folder callback holds dir by reference, which works because dir is declared before
    // out and destroyed after it.
    RotatingFileOutput out([&dir] { return dir.path(); }, [] { return QDate(2025, 3, 4); });
    out.init();
    // Built once out here, so the loop times the output alone.
    const OutputEvent event{LogLevel::Info, {kUrl}};
    for (auto _ : state)
        out.output(event);
    state.SetItemsProcessed(state.iterations());
    // Counts the UTF-8 length of the line plus one byte for its line end.
    state.SetBytesProcessed(state.iterations() * (kUrl.toUtf8().size() + 1));
}

// The logger's whole chain with the console going to /dev/null.
void BM_LoggerChain(benchmark::State& state) {
    // The benchmark library may call this function several times while it settles on an iteration
    // count, so both init calls have to bear repeating.
    ZirvPaths::init();
    AppLogger::init();
    FILE* devNull = std::fopen("/dev/null", "w");
    ColoredConsoleOutput::setStreamForTesting(devNull);
    Logger& log = AppLogger::emby();
    // Argument 1 logs the tail of the URL line, 0 the tail of the plain line. The cut is made
    // before the loop and isn't timed.
    const QString message = state.range(0) ? kUrl.mid(42) : kPlain.mid(35);
    for (auto _ : state)
        log.info(message);
    // The console output lets go of the stream before it is closed; the other way round, it would
    // briefly hold a closed FILE.
    ColoredConsoleOutput::setStreamForTesting(nullptr);
    std::fclose(devNull);
    state.SetItemsProcessed(state.iterations());
}

// A discarded level costs one comparison.
void BM_DiscardedDebugLine(benchmark::State& state) {
    Logger& log = AppLogger::emby();
    for (auto _ : state)
        log.debug(kUrl);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_SanitizePlainLine);
BENCHMARK(BM_SanitizeLineWithUrl);
BENCHMARK(BM_SanitizeLineWithSecrets);
BENCHMARK(BM_FileOutput);
BENCHMARK(BM_LoggerChain)->Arg(0)->Arg(1)->ArgName("url");
BENCHMARK(BM_DiscardedDebugLine);

// The variable has to be set before the benchmarks run, because BM_LoggerChain calls
// ZirvPaths::init and the folder chosen there is deleted with all its contents at the end.
int main(int argc, char** argv) {
    // The data folder of the chain benchmark is a fresh test-mode folder.
    qputenv("ZIRV_TEST_MODE", "1");
    // Initialize takes its own flags out of argv; anything left over counts as unrecognised and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter can leave BM_LoggerChain out, and then there are no paths to ask for and no folder
    // to remove.
    if (ZirvPaths::isInitialized())
        QDir(ZirvPaths::instance().base()).removeRecursively();
    return 0;
}
