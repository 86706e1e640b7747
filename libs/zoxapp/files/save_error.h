#pragma once
// Why a save did not happen. The page is told only a word: "Conflict" when
// the file on disk is no longer what the editor loaded, "Save" when writing
// failed; the step that failed and its errno are for the log.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zoxapp::files {

enum class SaveWord : std::uint8_t { Conflict, Save };

struct SaveError {
    static constexpr SaveWord Conflict = SaveWord::Conflict;
    static constexpr SaveWord Save = SaveWord::Save;

    SaveWord word = SaveWord::Save;
    std::string_view step; // a literal: what was being done
    int code = 0;          // errno, 0 when the step has none (a difference, a refusal)

    SaveError(SaveWord w, std::string_view s = {}, int c = 0) : word(w), step(s), code(c) {}
    friend bool operator==(const SaveError &e, SaveWord w) { return e.word == w; }
};

constexpr std::string_view word(SaveWord w) {
    return w == SaveWord::Conflict ? "Conflict" : "Save";
}
inline std::string_view word(const SaveError &error) {
    return word(error.word);
}

// "<word>: cannot <step>: <strerror>", for the log.
inline std::string describe(const SaveError &error) {
    std::string out(word(error));
    if (!error.step.empty())
        out += std::string(": cannot ") + std::string(error.step);
    if (error.code != 0)
        out += std::string(": ") + std::strerror(error.code);
    return out;
}

} // namespace zoxapp::files
