/*
 * Builds one JavaScript expression: packaged script text made the body of an arrow function and
 * called at once with a JSON object. configuration gathers that object from labels, packaged
 * resources, the dark-mode state and the facts of this start, and bootstrap writes it out as the
 * call's argument. Resources come through text_resource, which panics rather than return a bad
 * text.
 */
#include "zoxapp/bootstrap/bootstrap.h"

#include "zoxapp/labels/labels.h"

#include "zox_core/appearance/appearance.h"
#include "zox_process/core/panic.h"
#include "zox_process/text/utf8.h"
#include "zox_spec/services/resource/lookup.h"

#include <array>
#include <string_view>

namespace zoxapp {

namespace {

std::string text_resource(std::string_view name) {
    auto resource = zox_spec::resource::resource(name);
    if (!resource)
        zox_process::panic("packaged editor resource");
    std::string text(reinterpret_cast<const char *>(resource->data()), resource->size());
    // dump in bootstrap throws by default on a string that is not UTF-8; checking here stops on
    // the resource itself first.
    if (!zox_process::utf8::is_valid(text))
        zox_process::panic("text resource");
    return text;
}

constexpr std::array<std::string_view, 4> kExamples = {"Blue Hour.md", "field_notes.md", "tide.rs",
                                                       "shots.json"};

} // namespace

nlohmann::json configuration(const StartFacts &facts) {
    nlohmann::json config = nlohmann::json::object();
    config["labels"] = labels::labels();
    config["css"] = text_resource("workspace.css");
    const std::string icons = text_resource("icons.json");
    // With exceptions off, a failed parse gives a discarded value, so it is tested before it goes
    // into the configuration.
    nlohmann::json parsed = nlohmann::json::parse(icons, nullptr, false);
    if (parsed.is_discarded())
        zox_process::panic("icon paths");
    config["icons"] = std::move(parsed);
    nlohmann::json examples = nlohmann::json::array();
    for (std::string_view name : kExamples)
        examples.push_back({{"name", name}, {"text", text_resource(name)}});
    config["examples"] = std::move(examples);
    config["dark"] = zox_core::appearance::dark_mode();
    config["web"] = false;
    config["settings"] = facts.settings;
    config["opening"] = facts.opening;
    return config;
}

std::string bootstrap(const StartFacts &facts) {
    nlohmann::json config = configuration(facts);
    std::string script = "((config) => {\n";
    script += text_resource("workspace.js");
    // The newline before the brace ends a line comment on the script's last line, which would
    // otherwise swallow the closing.
    script += "\n})(";
    script += config.dump();
    script += ")";
    return script;
}

} // namespace zoxapp
