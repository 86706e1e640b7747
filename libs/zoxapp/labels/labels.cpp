/*
 * Pairs each label key with the function that yields its localized text, and serves that one table
 * in two ways. labels() calls every function and formats what it returns, so the map is built anew
 * on each call and follows the locale in force then. label_keys() copies out just the keys, once,
 * and hands back a view of them. Both walk the table from front to back, so a row added to it
 * reaches both.
 */
#include "zoxapp/labels/labels.h"

#include "zoxapp/res/str.h"

#include <array>
#include <string_view>

namespace zoxapp::labels {

namespace {
namespace str = zoxapp::res::str;
// A row holds a function and not a finished text, so a later call can give another language. The
// array's size is written out: a row added without raising the count does not compile, while a
// count above the number of rows would leave trailing entries with an empty key and a null
// function, which labels() would then call.
struct Label {
    // Views a string literal, so it stays valid for the whole run without a copy.
    std::string_view key;
    zox_localization_ui::LocalizedText (*text)();
};
// Catalog order, but for source_files; the written object is sorted anyway.
const std::array<Label, 123> kLabels{{
    {"app_title", &str::app_title},
    {"file_menu", &str::file_menu},
    {"edit_menu", &str::edit_menu},
    {"view_menu", &str::view_menu},
    {"new_doc", &str::new_doc},
    {"open", &str::open},
    {"save", &str::save},
    {"save_as", &str::save_as},
    {"save_all", &str::save_all},
    {"close", &str::close},
    {"close_all", &str::close_all},
    {"duplicate_doc", &str::duplicate_doc},
    {"reopen", &str::reopen},
    {"recent", &str::recent},
    {"clear_recent", &str::clear_recent},
    {"restore", &str::restore},
    {"examples", &str::examples},
    {"outline", &str::outline},
    {"no_outline", &str::no_outline},
    {"workspace", &str::workspace},
    {"documents", &str::documents},
    {"sidebar", &str::sidebar},
    {"editor", &str::editor},
    {"untitled", &str::untitled},
    {"copy_name", &str::copy_name},
    {"unsaved", &str::unsaved},
    {"saved", &str::saved},
    {"cancel", &str::cancel},
    {"discard", &str::discard},
    {"confirm_close", &str::confirm_close},
    {"confirm_revert", &str::confirm_revert},
    {"open_error", &str::open_error},
    {"save_error", &str::save_error},
    {"save_limit", &str::save_limit},
    {"conflict", &str::conflict},
    {"restore_error", &str::restore_error},
    {"recovered", &str::recovered},
    {"unavailable", &str::unavailable},
    {"file_actions", &str::file_actions},
    {"undo", &str::undo},
    {"redo", &str::redo},
    {"find", &str::find},
    {"replace", &str::replace},
    {"replace_all", &str::replace_all},
    {"previous", &str::previous},
    {"next", &str::next},
    {"match_case", &str::match_case},
    {"whole_word", &str::whole_word},
    {"regex", &str::regex},
    {"invalid", &str::invalid},
    {"matches", &str::matches},
    {"go_to", &str::go_to},
    {"go", &str::go},
    {"add_cursor", &str::add_cursor},
    {"single_cursor", &str::single_cursor},
    {"duplicate_line", &str::duplicate_line},
    {"toggle_comment", &str::toggle_comment},
    {"select_all", &str::select_all},
    {"indent", &str::indent},
    {"outdent", &str::outdent},
    {"bold", &str::bold},
    {"italic", &str::italic},
    {"link", &str::link},
    {"heading", &str::heading},
    {"code", &str::code},
    {"settings", &str::settings},
    {"appearance", &str::appearance},
    {"system", &str::system},
    {"daylight", &str::daylight},
    {"midnight", &str::midnight},
    {"sepia", &str::sepia},
    {"forest", &str::forest},
    {"font_size", &str::font_size},
    {"font", &str::font},
    {"mono", &str::mono},
    {"sans", &str::sans},
    {"serif", &str::serif},
    {"wrap", &str::wrap},
    {"numbers", &str::numbers},
    {"spelling", &str::spelling},
    {"spell_hint", &str::spell_hint},
    {"tab_size", &str::tab_size},
    {"syntax", &str::syntax},
    {"highlights", &str::highlights},
    {"highlight_help", &str::highlight_help},
    {"highlight_color", &str::highlight_color},
    {"keyword", &str::keyword},
    {"string_color", &str::string_color},
    {"reset", &str::reset},
    {"focus", &str::focus},
    {"exit_focus", &str::exit_focus},
    {"line", &str::line},
    {"column", &str::column},
    {"words", &str::words},
    {"characters", &str::characters},
    {"cursors", &str::cursors},
    {"selection", &str::selection},
    {"line_ending", &str::line_ending},
    {"encoding", &str::encoding},
    {"utf8", &str::utf8},
    {"bom", &str::bom},
    {"lf", &str::lf},
    {"crlf", &str::crlf},
    {"cr", &str::cr},
    {"plain", &str::plain},
    {"markdown", &str::markdown},
    {"rust", &str::rust},
    {"javascript", &str::javascript},
    {"typescript", &str::typescript},
    {"html", &str::html},
    {"css", &str::css},
    {"python", &str::python},
    {"json", &str::json},
    {"sql", &str::sql},
    {"yaml", &str::yaml},
    {"xml", &str::xml},
    {"go_lang", &str::go_lang},
    {"java", &str::java},
    {"cpp", &str::cpp},
    {"file_name", &str::file_name},
    {"download", &str::download},
    {"download_started", &str::download_started},
    {"source_files", &str::source_files},
}};
} // namespace

nlohmann::json labels() {
    nlohmann::json map = nlohmann::json::object();
    // Assignment by key means that a key listed twice would keep the later text. The place in the
    // table does not show in the result: add_cursor comes out ahead of app_title, although
    // app_title is the first row.
    for (const Label &label : kLabels)
        map[std::string(label.key)] = label.text().format();
    return map;
}

std::span<const std::string_view> label_keys() {
    // Filled on the first call only, which the language guards against concurrent callers. Being
    // static, the array outlives the call, and the returned span relies on that.
    static const auto keys = [] {
        std::array<std::string_view, kLabels.size()> out{};
        // Index 0 gets app_title and index 122, the last, gets source_files, so positions match
        // the table.
        for (std::size_t i = 0; i < kLabels.size(); ++i)
            out[i] = kLabels[i].key;
        return out;
    }();
    return keys;
}

} // namespace zoxapp::labels
