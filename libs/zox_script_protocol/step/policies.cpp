/*
 * Converts the two policy enumerations to and from their wire names. The spellings in each pair of
 * functions must stay equal, or a written step would no longer read back.
 */
#include "zox_script_protocol/step/policies.h"

namespace zox_script_protocol {

std::string_view name_of(ShotPolicy policy) {
    switch (policy) {
    case ShotPolicy::Never:
        return "never";
    case ShotPolicy::OnFailure:
        return "on-failure";
    case ShotPolicy::Always:
        return "always";
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast. Having no
    // default case lets compilers warn when a new enumerator is not handled.
    return "on-failure";
}

std::string_view name_of(DialogMode mode) {
    // Every value other than Native becomes "scripted", so a third mode would need its own branch
    // here.
    return mode == DialogMode::Native ? "native" : "scripted";
}

// Matching is exact and case-sensitive: "on-failure" is found, while "On-Failure" and "on_failure"
// give nullopt.
std::optional<ShotPolicy> shot_policy_named(std::string_view name) {
    if (name == "never")
        return ShotPolicy::Never;
    if (name == "on-failure")
        return ShotPolicy::OnFailure;
    if (name == "always")
        return ShotPolicy::Always;
    return std::nullopt;
}

std::optional<DialogMode> dialog_mode_named(std::string_view name) {
    if (name == "native")
        return DialogMode::Native;
    if (name == "scripted")
        return DialogMode::Scripted;
    return std::nullopt;
}

} // namespace zox_script_protocol
