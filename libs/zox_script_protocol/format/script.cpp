#include "zox_script_protocol/format/script.h"

#include <cmath>

#include "zox_script_protocol/format/yaml_reader.h"
#include "zox_script_protocol/format/yaml_writer.h"

#include "zox_process/core/try.h"

namespace zox_script_protocol::format {

namespace {

std::unexpected<FormatError> fail(std::string message) {
    return std::unexpected(FormatError{std::move(message)});
}

bool is_texts(const JsonValue &v) {
    if (!v.is_array())
        return false;
    for (auto &item : v.items)
        if (!item.is_string())
            return false;
    return true;
}

// Durations of a script must be usable as waits.
bool representable_duration(double secs) {
    return secs >= 0 && std::isfinite(secs) && secs < 18446744073709551616.0;
}

// The single-key mapping a step is written as in the flow.
nlohmann::json flow_entry(const ScriptStep &s) {
    nlohmann::json params = s.to_value();
    params.erase("op");
    for (auto it = params.begin(); it != params.end();) {
        // A null that a required field holds is a value, not an absence.
        if (it->is_null() && !s.options.contains(it.key()) && !is_required_field(s.step, it.key()))
            it = params.erase(it);
        else
            ++it;
    }
    nlohmann::json entry = nlohmann::json::object();
    entry[std::string(s.step.op())] = params.empty() ? nlohmann::json(nullptr) : params;
    return entry;
}

} // namespace

std::expected<JsonValue, FormatError> normalize_entry(const JsonValue &entry) {
    if (!entry.is_object())
        return fail("step must be a mapping");
    if (entry.members.size() != 1)
        return fail("step must be a single-key mapping");
    const std::string &key = entry.members[0].key;
    const JsonValue &value = entry.members[0].value;
    JsonValue params = JsonValue::object();
    if (value.is_null()) {
    } else if (value.is_object()) {
        params = value;
    } else if (value.is_number() && key == "pause") {
        params.members.push_back({"secs", value});
    } else if (value.is_string() && key == "resize" && value.text == "auto") {
        params.members.push_back({"restore", JsonValue::of_bool(true)});
    } else if (value.is_string() && key == "screenshot") {
        params.members.push_back({"name", value});
    } else {
        return fail("step " + key + ": unsupported params " + compact_text(to_nlohmann(value)));
    }
    if (params.find("op"))
        return fail("step " + key + ": params cannot override `op`");
    params.members.push_back({"op", JsonValue::of_string(key)});
    return params;
}

std::expected<ScriptStep, FormatError> ScriptStep::from_value(const JsonValue &value) {
    JsonValue normalized;
    const JsonValue *params = &value;
    if (!(value.is_object() && value.find("op"))) {
        normalized = ZOX_TRY(normalize_entry(value));
        params = &normalized;
    }
    auto step = Step::from_value(*params);
    if (!step)
        return fail(step.error());
    if (auto *pause = step->get_if<steps::Pause>(); pause && !representable_duration(pause->secs))
        return fail("pause: duration must be finite, non-negative and representable");
    if (auto *exit = step->get_if<steps::ExpectExit>();
        exit && exit->within && !representable_duration(*exit->within))
        return fail("expect_exit: duration must be finite, non-negative and representable");
    for (const char *key : {"skip_on", "only_on"})
        if (auto *v = params->find(key); v && !is_texts(*v))
            return fail(std::string(key) + " must be a sequence of strings");
    if (auto *v = params->find("animation"); v && v->kind != JsonValue::Kind::Bool)
        return fail("animation must be a boolean");
    const nlohmann::json written = step->to_json();
    Options options;
    const bool nav_back = step->get_if<steps::NavBack>() != nullptr;
    for (auto &m : params->members) {
        if (written.contains(m.key) || m.key == "op" || (nav_back && m.key == "native"))
            continue;
        options[m.key] = to_nlohmann(m.value);
    }
    return ScriptStep(std::move(*step), std::move(options));
}

std::expected<ScriptStep, FormatError> ScriptStep::from_json(const nlohmann::json &value) {
    auto converted = from_nlohmann(value);
    if (!converted)
        return fail(converted.error().text());
    return from_value(*converted);
}

nlohmann::json ScriptStep::to_value() const {
    nlohmann::json out = nlohmann::json::object();
    const bool nav_back = step.get_if<steps::NavBack>() != nullptr;
    for (auto &[key, value] : options)
        if (!(nav_back && key == "native"))
            out[key] = value;
    const nlohmann::json written = step.to_json();
    for (auto it = written.begin(); it != written.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

std::expected<Script, FormatError> Script::from_yaml(std::string_view text) {
    while (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    auto document = read_yaml(text);
    if (!document)
        return fail(document.error().text());
    if (!document->is_object())
        return fail("script must be a mapping");
    Script script;
    const JsonValue *flow = nullptr;
    for (auto &m : document->members) {
        if (m.key == "on_failure") {
            const JsonValue &v = m.value;
            std::string name;
            if (v.is_string())
                name = v.text;
            else if (v.is_object() && v.members.size() == 1 && v.members[0].value.is_null())
                name = v.members[0].key;
            if (name == "stop")
                script.on_failure = FailurePolicy::Stop;
            else if (name == "continue")
                script.on_failure = FailurePolicy::Continue;
            else
                return fail("on_failure must be stop or continue");
        } else if (m.key == "flow") {
            flow = &m.value;
        } else {
            script.extra[m.key] = to_nlohmann(m.value);
        }
    }
    if (!flow || !flow->is_array())
        return fail("script has no `flow:` sequence");
    for (std::size_t i = 0; i < flow->items.size(); ++i) {
        const JsonValue &entry = flow->items[i];
        const std::string n = std::to_string(i + 1);
        if (!entry.is_object() || entry.members.size() != 1)
            return fail("flow step " + n + ": entries must be single-key mappings");
        auto params = normalize_entry(entry);
        if (!params)
            return fail("flow step " + n + ": " + params.error().message);
        auto step = ScriptStep::from_value(*params);
        if (!step)
            return fail("flow step " + n + ": " + step.error().message);
        script.flow.push_back(std::move(*step));
    }
    for (std::size_t i = 0; i + 1 < script.flow.size(); ++i)
        if (script.flow[i].step.get_if<steps::ExpectExit>())
            return fail("expect_exit must be the last step");
    return script;
}

std::string Script::to_yaml() const {
    nlohmann::json document = nlohmann::json::object();
    for (auto &[key, value] : extra)
        if (key != "on_failure")
            document[key] = value;
    if (on_failure == FailurePolicy::Stop)
        document["on_failure"] = "stop";
    auto entries = nlohmann::json::array();
    for (auto &s : flow)
        entries.push_back(flow_entry(s));
    document["flow"] = std::move(entries);
    return write_yaml(document);
}

std::expected<std::vector<Step>, std::string> steps_from_yaml(std::string_view text) {
    auto script = Script::from_yaml(text);
    if (!script)
        return std::unexpected(script.error().message);
    std::vector<Step> out;
    out.reserve(script->flow.size());
    for (auto &s : script->flow)
        out.push_back(std::move(s.step));
    return out;
}

std::string steps_to_yaml(const std::vector<Step> &steps) {
    Script script;
    for (auto &s : steps)
        script.flow.emplace_back(s);
    return script.to_yaml();
}

std::string flow_head_yaml(bool no_steps) {
    return no_steps ? "flow: []\n" : "flow:\n";
}

std::string flow_entry_yaml(const Step &step) {
    return write_flow_item(flow_entry(ScriptStep(step)));
}

} // namespace zox_script_protocol::format
