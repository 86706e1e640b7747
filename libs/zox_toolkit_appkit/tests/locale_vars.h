#pragma once
// The locale variables GTK and the spell checker read, set for one test and
// put back after.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::testing {

class LocaleVars {
public:
    explicit LocaleVars(const char *lang) {
        for (const char *name : kNames) {
            const char *v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    ~LocaleVars() {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
    }
    LocaleVars(const LocaleVars &) = delete;
    LocaleVars &operator=(const LocaleVars &) = delete;

private:
    static constexpr const char *kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

} // namespace zox_toolkit_appkit::testing
