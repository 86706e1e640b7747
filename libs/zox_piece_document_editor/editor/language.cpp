/*
 * Maps language names to known values and back through one table indexed by enum value, keeping
 * any other name as its own text.
 */
#include "zox_piece_document_editor/editor/language.h"

#include <algorithm>
#include <array>

namespace zox_piece_document_editor {

namespace {
// Must keep the order of Language::Known: "json" at index 3 is Known::Json.
constexpr std::array<std::string_view, 15> kNames{"plain", "rust", "javascript", "json", "markdown",
                                                  "html",  "css",  "python",     "yaml", "sql",
                                                  "xml",   "java", "go",         "cpp",  "typescript"};
}

Language Language::from_text(std::string_view text) {
    // The match is exact, so "Rust" becomes a custom language.
    const auto it = std::find(kNames.begin(), kNames.end(), text);
    if (it == kNames.end())
        return custom(std::string(text));
    return Language(static_cast<Known>(it - kNames.begin()));
}

std::string_view Language::text() const {
    if (const auto *known = std::get_if<Known>(&value_))
        return kNames[static_cast<std::size_t>(*known)];
    // This view points into the object and must not outlive it.
    return std::get<std::string>(value_);
}

std::optional<Language::Known> Language::known() const {
    if (const auto *known = std::get_if<Known>(&value_))
        return *known;
    return std::nullopt;
}

} // namespace zox_piece_document_editor
