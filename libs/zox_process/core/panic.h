#pragma once
// A fatal stop with a fixed message. The panic-containment guard catches it at
// every native boundary; nothing else should.
#include <stdexcept>
#include <string>

namespace zox_process {

class Panic : public std::logic_error {
public:
    explicit Panic(const std::string &message) : std::logic_error(message) {}
    explicit Panic(const char *message) : std::logic_error(message) {}
};

// Throws a Panic; marked so that callers can use it where a value is expected.
[[noreturn]] inline void panic(const std::string &message) {
    throw Panic(message);
}

} // namespace zox_process
