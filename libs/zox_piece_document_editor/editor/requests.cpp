/*
 * Builds the JSON requests sent to the page and wraps each in a script call. One editor sends
 * begin with its options and labels, append for each batch of text, then mount, and from there on
 * reads. The ack in mount and read is the document revision the caller passes in.
 */
#include "zox_piece_document_editor/editor/requests.h"

#include "zox_piece_document_editor/catalog/res/str.h"

namespace zox_piece_document_editor {

using nlohmann::json;

namespace {

json command_list(const std::vector<Command> &commands) {
    json out = json::array();
    for (Command c : commands)
        out.push_back(command_text(c));
    return out;
}

json labels(const EditorOptions &options) {
    namespace str = catalog::res::str;
    // The caller can replace just the editor's label. All labels travel in begin alone, so a later
    // locale change does not reach a page already begun.
    return json{{"editor", options.label ? *options.label : str::editor_label().format()},
                {"help", str::editor_help().format()},
                {"actions", str::actions().format()},
                {"undo", str::undo().format()},
                {"redo", str::redo().format()},
                {"addCursor", str::add_cursor().format()},
                {"singleCursor", str::single_cursor().format()},
                {"duplicate", str::duplicate().format()},
                {"comment", str::comment().format()},
                {"selectAll", str::select_all().format()},
                {"cursorCount", str::cursor_count().format()}};
}

} // namespace

json begin_request(const EditorOptions &options, std::uint64_t revision, bool dark) {
    // The page gets the labels without their actions and reports a choice by index, so this order
    // must stay that of options.custom.
    json custom = json::array();
    for (const auto &entry : options.custom)
        custom.push_back(entry.label);
    return json{{"op", "begin"},
                {"revision", revision},
                {"language", std::string(options.language.text())},
                {"custom", std::move(custom)},
                {"wrap", options.wrap},
                {"spellcheck", options.spellcheck},
                {"menuItems", command_list(menu_items(options.menu_items))},
                {"highlights", options.highlights},
                {"dark", dark},
                {"labels", labels(options)}};
}

json append_request(std::string text) {
    return json{{"op", "append"}, {"text", std::move(text)}};
}

json mount_request(std::uint64_t ack) {
    return json{{"ack", ack}, {"op", "mount"}};
}

json read_request(std::span<const Event> events, std::uint64_t ack) {
    json request{{"op", "read"}};
    json commands = json::array();
    // Redo, Dark{true}, GoToLine{7}, Dark{false} give the commands "redo" and {"line": 7} with
    // dark false. A wake adds nothing, and without a Dark event the key is absent.
    for (const Event &e : events) {
        if (const auto *execute = std::get_if<event::Execute>(&e))
            commands.push_back(command_text(execute->command));
        else if (const auto *go = std::get_if<event::GoToLine>(&e))
            commands.push_back(json{{"line", go->line}});
        else if (const auto *dark = std::get_if<event::Dark>(&e))
            request["dark"] = dark->dark;
    }
    // Set even when empty, so a batch of wakes still carries a commands array.
    request["commands"] = std::move(commands);
    request["ack"] = ack;
    return request;
}

std::string request_script(const nlohmann::json &request) {
    // Caller texts (labels, highlights) may hold malformed UTF-8; the page gets U+FFFD.
    return "window.zoxEditor.request(" + request.dump(-1, ' ', false, json::error_handler_t::replace) + ")";
}

} // namespace zox_piece_document_editor
