#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// A small mutation fuzzer for the readers of outside data. Each target feeds
// one input to a reader and checks what must hold whatever the input (no
// crash, and under -DZIRV_SANITIZE=ON no AddressSanitizer or UndefinedBehavior
// report, plus the target's own checks). Inputs grow from the target's seeds
// by stacked random mutations; the run is reproducible from its seed.
namespace fuzz {

// A check of a target that failed: the driver saves the input and stops.
class Finding : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Target {
    std::string name;
    std::vector<std::string> seeds;
    // Pieces worth splicing into an input (member names, brackets, escapes).
    std::vector<std::string> dictionary;
    size_t maxSize = 256 * 1024;
    // Runs one input. Throws Finding for a broken check; anything else that
    // escapes counts as a finding too.
    std::function<void(const std::string&)> run;
};

Target settingsTarget();
Target apiReplyTarget();
Target sessionMessageTarget();
Target cachedRowTarget();
Target imageIndexTarget();
Target sanitizerTarget();

// Stacked random changes of an input, from a seeded generator.
class Mutator {
public:
    Mutator(uint64_t seed, std::vector<std::string> dictionary, size_t maxSize);
    // `other` is another input of the pool, for splicing.
    std::string mutate(std::string input, const std::string& other);
    std::mt19937_64& random() { return _random; }
    size_t below(size_t n) { return n == 0 ? 0 : size_t(_random() % n); }

private:
    void mutateOnce(std::string& s, const std::string& other);

    std::mt19937_64 _random;
    std::vector<std::string> _dictionary;
    size_t _maxSize;
};

}  // namespace fuzz
