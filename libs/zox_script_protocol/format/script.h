#pragma once
// Script files: a YAML document holding a flow of steps, per-step options,
// the author's other top-level entries and a failure policy.
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/step/step.h"

namespace zox_script_protocol::format {

// One message text; shown as it stands.
struct FormatError {
    std::string message;

    const std::string &text() const { return message; }
    bool operator==(const FormatError &) const = default;
};

// Read, checked and written back; nothing here acts on it.
enum class FailurePolicy { Continue, Stop };

using Options = std::map<std::string, nlohmann::json>;

struct ScriptStep {
    Step step;
    // Every parameter the step does not write back itself, kept as read.
    Options options;

    ScriptStep() = default;
    ScriptStep(Step s) : step(std::move(s)) {}
    ScriptStep(Step s, Options o) : step(std::move(s)), options(std::move(o)) {}

    // A step object that already has "op", or a single-key flow entry.
    static std::expected<ScriptStep, FormatError> from_value(const JsonValue &value);
    static std::expected<ScriptStep, FormatError> from_json(const nlohmann::json &value);
    // The step's written fields over its options, "op" included.
    nlohmann::json to_value() const;

    bool operator==(const ScriptStep &) const = default;
};

struct Script {
    std::vector<ScriptStep> flow;
    Options extra; // every top-level entry but "flow" and "on_failure"
    FailurePolicy on_failure = FailurePolicy::Continue;

    static std::expected<Script, FormatError> from_yaml(std::string_view text);
    std::string to_yaml() const;

    bool operator==(const Script &) const = default;
};

// A flow entry to its parameter mapping with "op" added.
std::expected<JsonValue, FormatError> normalize_entry(const JsonValue &entry);

// The steps of a script's flow, without options, other entries or policy.
std::expected<std::vector<Step>, std::string> steps_from_yaml(std::string_view text);
// A document whose flow holds these steps and nothing else.
std::string steps_to_yaml(const std::vector<Step> &steps);
// The same document in parts: the head, then each step's entry (its "- op:"
// line and those under it), so that a writer can keep the entries that did not change.
std::string flow_head_yaml(bool no_steps);
std::string flow_entry_yaml(const Step &step);

} // namespace zox_script_protocol::format
