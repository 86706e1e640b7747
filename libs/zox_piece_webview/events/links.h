#pragma once
// Link decisions of the web view: which schemes the engine loads itself, which
// navigations leave the shown document, and what may go to the system opener.
#include <string>
#include <string_view>
#include <utility>

namespace zox_piece_webview {

// True when the engine loads the address itself (no scheme counts as its own).
bool engine_scheme(std::string_view address);

bool external_document_link(std::string_view current, std::string_view target, bool link_activated,
                            bool new_window, bool sub_frame);

// The address cut at its first "?" or "#": the part before and the rest with that character.
std::pair<std::string, std::string> split_page(std::string_view address);

// A page chooses these addresses, so only web and mail links reach the system
// opener; a page must not launch local files or other registered handlers.
bool system_openable(std::string_view address);

} // namespace zox_piece_webview
