#pragma once
// Sets (or unsets) an environment variable for a test and restores it after.
#include <cstdlib>
#include <optional>
#include <string>

namespace zox_core::test {

class EnvVar {
public:
    EnvVar(const char *name, std::optional<std::string> value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~EnvVar() { set(old_); }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;

private:
    void set(const std::optional<std::string> &value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char *name_;
    std::optional<std::string> old_;
};

} // namespace zox_core::test
