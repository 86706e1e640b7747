#pragma once
// The two small enumerations that steps carry by name.
#include <optional>
#include <string_view>

namespace zox_script_protocol {

// When the test driver takes screenshots.
enum class ShotPolicy { Never, OnFailure, Always };
// How presented dialogs are answered: by the toolkit, or held for a "respond" step.
enum class DialogMode { Native, Scripted };

std::string_view name_of(ShotPolicy policy);
std::string_view name_of(DialogMode mode);
std::optional<ShotPolicy> shot_policy_named(std::string_view name);
std::optional<DialogMode> dialog_mode_named(std::string_view name);

} // namespace zox_script_protocol
