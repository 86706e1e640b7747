#pragma once
// Why a document did not open. The page is told only "Open"; the step that
// failed and its errno are for the log.
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace zoxapp::files {

struct OpenError {
    std::string step; // what was being done, e.g. "read the file"
    int code = 0;     // errno, 0 when the step has none (not a text, a page that refused)

    // The page's word.
    static constexpr std::string_view word = "Open";
    friend bool operator==(const OpenError &, std::string_view w) { return w == word; }
};

// "Open: cannot <step>: <strerror>", for the log.
inline std::string describe(const OpenError &error) {
    std::string out(OpenError::word);
    if (!error.step.empty())
        out += ": cannot " + error.step;
    if (error.code != 0)
        out += std::string(": ") + std::strerror(error.code);
    return out;
}

inline std::ostream &operator<<(std::ostream &out, const OpenError &error) {
    return out << describe(error);
}

} // namespace zoxapp::files
