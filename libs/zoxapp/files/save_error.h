#pragma once
// Why a save did not happen, as the page is told it: "Conflict" when the file
// on disk is no longer what the editor loaded, "Save" when writing failed.
#include <cstdint>
#include <string_view>

namespace zoxapp::files {

enum class SaveError : std::uint8_t { Conflict, Save };

constexpr std::string_view word(SaveError error) {
    return error == SaveError::Conflict ? "Conflict" : "Save";
}

} // namespace zoxapp::files
