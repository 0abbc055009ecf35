/*
 * Runs one named target, either on a single saved file or on its seeds and then on mutated inputs
 * until the time is up. Mutator makes each new input from two members of a pool, and some results
 * join that pool to be changed again. The current input is kept in a global before the target sees
 * it, so it can be written out after an exception as well as from the sanitizer's callback. The
 * process ends with 0 when nothing was found, 1 on a finding and 2 on a usage error.
 */
#include "fuzz_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/logging/colored_console_output.h"

// Present in a sanitizer build: called before the process ends on a report.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace fuzz {

namespace {

// A brace list gets no terminating zero, so sizeof is exactly the number of entries and each one
// can be drawn. The zero byte at the front is an entry like the others.
const char kInteresting[] = {
    '\0',       '\n',       '\r',       '\t',      ' ',        '"',        '\\',       '/',
    '[',        ']',        '{',        '}',       ',',        ':',        '=',        '&',
    '?',        '%',        '@',        '-',       '+',        '.',        '0',        '9',
    'e',        'E',        'u',        'Z',       char(0x7f), char(0x80), char(0xbf), char(0xc3),
    char(0xe2), char(0xed), char(0xf4), char(0xff)};

}  // namespace

Mutator::Mutator(uint64_t seed, std::vector<std::string> dictionary, size_t maxSize)
    : _random(seed), _dictionary(std::move(dictionary)), _maxSize(maxSize) {}

// The input is taken by value, so the pool entry it came from stays as it was.
std::string Mutator::mutate(std::string input, const std::string& other) {
    // Between 1 and 8 changes, with few more likely than many. A first draw of 0 gives below(1),
    // which is 0, so one change; a first draw of 7 gives 1 to 8.
    const size_t rounds = 1 + below(below(8) + 1);
    for (size_t i = 0; i < rounds; ++i)
        mutateOnce(input, other);
    // The limit is applied only after the last change; between changes the text may be longer.
    if (input.size() > _maxSize)
        input.resize(_maxSize);
    return input;
}

// Every draw comes from one generator, so adding, removing or reordering a draw changes all later
// inputs of a given seed. On an empty text the cases that need an existing byte do nothing, while
// the inserting ones still work, so it can grow again.
void Mutator::mutateOnce(std::string& s, const std::string& other) {
    // The + 1 allows the position behind the last byte, so an insert can also append.
    const size_t at = below(s.size() + 1);
    switch (below(13)) {
        case 0:  // flip a bit
            if (!s.empty())
                s[below(s.size())] ^= char(1u << below(8));
            break;
        case 1:  // any byte
            if (!s.empty())
                s[below(s.size())] = char(below(256));
            break;
        case 2:  // a byte that matters to a parser
            if (!s.empty())
                s[below(s.size())] = kInteresting[below(sizeof kInteresting)];
            break;
        case 3:  // insert bytes
            s.insert(at, 1 + below(4), kInteresting[below(sizeof kInteresting)]);
            break;
        case 4:  // delete a range
            if (!s.empty()) {
                const size_t from = below(s.size());
                // At least one byte goes, at most 64, and never more than are left: with 10 bytes
                // and from at 7, the draw is 0 to 2 and 1 to 3 bytes are erased.
                s.erase(from, 1 + below(std::min<size_t>(s.size() - from, 64)));
            }
            break;
        case 5:  // copy a range elsewhere
            if (!s.empty()) {
                const size_t from = below(s.size());
                // substr stops at the end of the text, so the length needs no limit of its own.
                // The same holds for the replace and splice cases.
                const std::string part = s.substr(from, 1 + below(64));
                s.insert(below(s.size() + 1), part);
            }
            break;
        // Two labels share this code, so a dictionary insert is twice as likely as any other
        // single change.
        case 6:  // a piece of the dictionary
        case 7:
            if (!_dictionary.empty())
                s.insert(at, _dictionary[below(_dictionary.size())]);
            break;
        case 8:  // a range replaced by a piece of the dictionary
            if (!_dictionary.empty() && !s.empty()) {
                const size_t from = below(s.size());
                s.replace(from, 1 + below(16), _dictionary[below(_dictionary.size())]);
            }
            break;
        case 9:  // splice with another input
            if (!other.empty()) {
                const size_t from = below(other.size());
                s.insert(at, other.substr(from, 1 + below(256)));
            }
            break;
        case 10: {  // a short piece repeated: deep nesting, long values
            if (s.empty())
                break;
            const size_t from = below(s.size());
            const std::string piece = s.substr(from, 1 + below(4));
            // One time in four the piece is repeated 1000 to 60999 times, otherwise 2 to 65 times.
            const size_t times = below(4) == 0 ? 1000 + below(60000) : 2 + below(64);
            std::string run;
            run.reserve(piece.size() * times);
            // The size test stops the run soon after _maxSize; a piece has at most 4 bytes, so it
            // overshoots by 3 at most.
            for (size_t i = 0; i < times && run.size() < _maxSize; ++i)
                run += piece;
            // The run goes directly before the piece it was copied from and continues into it:
            // "a[b" with piece "[" three times becomes "a[[[[b".
            s.insert(from, run);
            break;
        }
        case 11:  // cut short
            s.resize(below(s.size() + 1));
            break;
        case 12:  // a number at its edges
        {
            // Neighbours one apart lie on both sides of a limit: 9223372036854775807 fits a signed
            // 64-bit integer and 9223372036854775808 does not. Inserted between digits, an entry
            // makes a longer number.
            static const char* const numbers[] = {"0",
                                                  "-0",
                                                  "1e400",
                                                  "-1e400",
                                                  "9223372036854775807",
                                                  "9223372036854775808",
                                                  "18446744073709551615",
                                                  "18446744073709551616",
                                                  "-9223372036854775808",
                                                  "-9223372036854775809",
                                                  "1.7976931348623157e308",
                                                  "4.9e-324",
                                                  "2.5",
                                                  "1E5"};
            s.insert(at, numbers[below(std::size(numbers))]);
            break;
        }
    }
}

}  // namespace fuzz

namespace {

// These are globals because the sanitizer's callback takes no arguments. Both must be set before a
// target runs.
std::string g_current;
std::string g_findingFile;

// Called after a caught exception and from the sanitizer's callback, where the process is about to
// end. An earlier finding of the same name is overwritten.
void saveCurrent() {
    if (FILE* f = std::fopen(g_findingFile.c_str(), "wb")) {
        std::fwrite(g_current.data(), 1, g_current.size(), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz: input written to %s\n", g_findingFile.c_str());
    }
}

int usage() {
    std::fprintf(stderr,
                 "usage: zirv_fuzz TARGET [--seconds N] [--seed N] [--out DIR] [--replay FILE]\n"
                 "targets: settings api-replies session-messages cached-rows image-index "
                 "sanitizer\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return usage();
    // The map holds functions, not targets, so only the chosen target does its setup.
    const std::map<std::string, fuzz::Target (*)()> makers{
        {"settings", &fuzz::settingsTarget},
        {"api-replies", &fuzz::apiReplyTarget},
        {"session-messages", &fuzz::sessionMessageTarget},
        {"cached-rows", &fuzz::cachedRowTarget},
        {"image-index", &fuzz::imageIndexTarget},
        {"sanitizer", &fuzz::sanitizerTarget},
    };
    const auto maker = makers.find(argv[1]);
    if (maker == makers.end())
        return usage();
    double seconds = 10;
    uint64_t seed = 42;
    std::string out = ".";
    std::string replay;
    // Options are read in pairs of name and value. With --seconds 0 the seeds still run, but no
    // mutated input does.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (option == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--out")
            out = argv[i + 1];
        else if (option == "--replay")
            replay = argv[i + 1];
        else
            return usage();
    }
    // The readers log what they refuse; the log lines go nowhere.
    FILE* quiet = std::fopen("/dev/null", "w");
    ColoredConsoleOutput::setStreamForTesting(quiet);

    // Making a target may already run the code under test, as cached-rows does with its first
    // write, so the log is redirected before this.
    fuzz::Target target = maker->second();
    QDir().mkpath(QString::fromStdString(out));
    g_findingFile = out + "/" + target.name + "-finding.bin";
    // The symbol is weak: without a sanitizer runtime its address is null, and calling it untested
    // would crash.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(&saveCurrent);

    const auto runOne = [&](const std::string& input) -> bool {
        // Copied before the run, because a sanitizer report ends the process without coming back
        // here.
        g_current = input;
        try {
            target.run(input);
            return true;
        } catch (const fuzz::Finding& f) {
            std::fprintf(stderr, "fuzz: %s: finding: %s\n", target.name.c_str(), f.what());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fuzz: %s: exception escaped: %s\n", target.name.c_str(),
                         e.what());
        } catch (...) {
            std::fprintf(stderr, "fuzz: %s: unknown exception escaped\n", target.name.c_str());
        }
        saveCurrent();
        return false;
    };

    if (!replay.empty()) {
        QFile f(QString::fromStdString(replay));
        if (!f.open(QIODevice::ReadOnly))
            return usage();
        const QByteArray bytes = f.readAll();
        // The size is passed along so that zero bytes in a saved input survive; a plain C string
        // would end at the first one.
        return runOne(std::string(bytes.constData(), size_t(bytes.size()))) ? 0 : 1;
    }

    fuzz::Mutator mutator(seed, target.dictionary, target.maxSize);
    std::vector<std::string> pool = target.seeds;
    // Seeds run unchanged and before the clock starts; they are not in the printed count.
    for (const std::string& s : target.seeds) {
        if (!runOne(s))
            return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // The clock is read once per 16 inputs, so a run can pass its deadline by up to one batch.
        for (int batch = 0; batch < 16; ++batch) {
            // The pool must not be empty, so a target needs at least one seed. These references
            // are not used after mutate, which matters because push_back below may move the pool's
            // memory.
            const std::string& base = pool[mutator.below(pool.size())];
            const std::string& other = pool[mutator.below(pool.size())];
            std::string input = mutator.mutate(base, other);
            if (!runOne(input))
                return 1;
            ++runs;
            // A random walk: some inputs go on to be mutated further.
            if (mutator.below(8) == 0) {
                // The pool stops growing at 2048 entries; then a random entry behind the seeds is
                // replaced. With 5 seeds the index is 5 + below(2043), which is 5 to 2047, so the
                // seeds stay available throughout.
                if (pool.size() < 2048)
                    pool.push_back(std::move(input));
                else
                    pool[target.seeds.size() + mutator.below(pool.size() - target.seeds.size())] =
                        std::move(input);
            }
        }
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The same seed gives the same sequence of inputs; the time only decides how far it gets.
    std::printf("fuzz: %s: %llu inputs in %.0f s (seed %llu), nothing found\n", target.name.c_str(),
                static_cast<unsigned long long>(runs), took, static_cast<unsigned long long>(seed));
    return 0;
}
