/*
 * Times parsing a generated item list and reading a few fields from each item. The body is built
 * before the loop, so only JsonRead::parse and its readNames callback are timed. Speed is reported
 * in bytes of body, which lets the 1000 and 20000 item runs be compared.
 */
#include <benchmark/benchmark.h>

#include <QStringList>

#include "core/utils/json_parse.h"
#include "core/utils/json_read.h"

namespace {

// An item list shaped like /Users/{id}/Items with `count` items.
QByteArray itemList(int count) {
    QByteArray body = "{\"Items\":[";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each item but the first, so a count of 0 or 1 still gives valid
        // JSON.
        if (i)
            body += ',';
        // The qint64 cast keeps the tick count from overflowing int: item 19999 gives
        // 199990000000.
        body +=
            "{\"Name\":\"Episode " + QByteArray::number(i) + "\",\"ServerId\":\"abc\",\"Id\":\"" +
            QByteArray::number(100000 + i) +
            "\",\"RunTimeTicks\":" + QByteArray::number(qint64(i) * 10000000) +
            ",\"IsFolder\":false,\"Type\":\"Episode\",\"UserData\":{\"PlaybackPositionTicks\":0,"
            "\"PlayCount\":0,\"IsFavorite\":false,\"Played\":false},\"ImageTags\":{\"Primary\":"
            "\"f00d\"},\"Genres\":[\"Drama\",\"Comedy\"]}";
    }
    body += "],\"TotalRecordCount\":" + QByteArray::number(count) + "}";
    return body;
}

QStringList readNames(json::Element root) {
    QStringList names;
    for (json::Element item : JsonRead::lOrEmpty(json::Object(root), "Items")) {
        const json::Object o(item);
        names.append(JsonRead::sOrEmpty(o, "Name"));
        // Only the names are returned; these two reads add a number and a nested lookup per item.
        JsonRead::iOrZero(o, "RunTimeTicks");
        JsonRead::bFalse(JsonRead::mOrEmpty(o, "UserData"), "Played");
    }
    return names;
}

// The whole parse and read, as the worker thread does it.
void BM_ParseAndReadItems(benchmark::State& state) {
    const QByteArray body = itemList(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonRead::parse(body, readNames));
    }
    state.SetBytesProcessed(qint64(state.iterations()) * body.size());
}
BENCHMARK(BM_ParseAndReadItems)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
