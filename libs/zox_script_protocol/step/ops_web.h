/*
 * Describes page-script, menu and toolbar operations as data, with no execution logic. Step's
 * readers fill these structs through fields(), and Step::element_references later looks at the
 * written form for the element names they mention. Because that lookup goes by wire name, renaming
 * "id" or "item_id" here would silently drop those references from its result.
 */
#pragma once
// Web, menu and toolbar steps.
#include "zox_script_protocol/step/op_common.h"

namespace zox_script_protocol::steps {

struct WebEval {
    ZOX_STEP_OP(WebEval, "web_eval");
    std::string id;
    std::string script;
    // Contains and text are separate optionals; an empty string counts as given, so test for
    // presence and not for emptiness.
    std::optional<std::string> contains;
    std::optional<std::string> text;
    std::optional<double> timeout_secs;
    static constexpr auto fields() {
        return std::tuple{required("id", &WebEval::id), required("script", &WebEval::script),
                          defaulted("contains", &WebEval::contains), defaulted("text", &WebEval::text),
                          defaulted("timeout_secs", &WebEval::timeout_secs)};
    }
};

struct ContextMenu {
    ZOX_STEP_OP(ContextMenu, "context_menu");
    std::string id;
    bool if_present = false;
    // Reported by Step::element_references after the id when it is set. The item, key and path
    // members are not reported.
    std::optional<std::string> item_id;
    std::optional<std::string> item;
    std::optional<std::string> key;
    std::optional<std::vector<std::string>> path;
    static constexpr auto fields() {
        return std::tuple{required("id", &ContextMenu::id),
                          defaulted("if_present", &ContextMenu::if_present),
                          defaulted("item_id", &ContextMenu::item_id),
                          defaulted("item", &ContextMenu::item),
                          defaulted("key", &ContextMenu::key),
                          defaulted("path", &ContextMenu::path)};
    }
};

struct Menu {
    ZOX_STEP_OP(Menu, "menu");
    // Optional here although ContextMenu requires it. No field of this operation is required, so
    // an object holding just "op" satisfies the field list.
    std::optional<std::string> id;
    std::optional<std::string> item;
    std::optional<std::string> key;
    std::optional<std::vector<std::string>> path;
    static constexpr auto fields() {
        return std::tuple{defaulted("id", &Menu::id), defaulted("item", &Menu::item),
                          defaulted("key", &Menu::key), defaulted("path", &Menu::path)};
    }
};

struct Toolbar {
    ZOX_STEP_OP(Toolbar, "toolbar");
    // Plays the part that "id" plays elsewhere: Step::element_references has a special case for
    // this type, since its generic lookup does not cover the name "item".
    std::string item;
    std::optional<std::string> text;
    std::optional<std::string> key;
    std::optional<Args> args;
    // Optional so that "not given" stays apart from switching off; index below likewise keeps "not
    // given" apart from 0.
    std::optional<bool> on;
    std::optional<std::uint64_t> index;
    bool submit = false;
    static constexpr auto fields() {
        return std::tuple{required("item", &Toolbar::item),     defaulted("text", &Toolbar::text),
                          defaulted("key", &Toolbar::key),      defaulted("args", &Toolbar::args),
                          defaulted("on", &Toolbar::on),        defaulted("index", &Toolbar::index),
                          defaulted("submit", &Toolbar::submit)};
    }
};

} // namespace zox_script_protocol::steps
