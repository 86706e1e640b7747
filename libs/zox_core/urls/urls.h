#pragma once
// URLs and shared texts handed to the application. They may arrive on any
// thread and wait in process-wide queues until the main thread drains them
// into the handlers registered here.
#include "zox_core/urls/urls_group.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_core::urls {

// Any thread: queues the URL (an empty one is ignored) and posts `drain`
// when the main poster is installed.
void request_open_url(std::string_view url);
// Any thread. A web link in the text, or else in the extra text, is opened as
// a URL; otherwise the text (or, when it is blank, the extra text) is queued
// unchanged for the shared-text handlers. A blank one is dropped.
void request_shared_text(std::string_view text, std::optional<std::string_view> extra = std::nullopt);

// "{scheme}://{path}" with the scheme of ZOX_APP_SCHEME, else "editor".
std::string launch_link(std::string_view path);
// The first http or https link in the text, as a slice of it: the scheme in
// any case, not glued to a preceding letter or digit, up to white space or one
// of '"', '<', '>', '`', without trailing punctuation or unmatched closing
// brackets, and with something other than "/" after the scheme.
std::optional<std::string_view> web_link_in(std::string_view text);

// The newest handler that takes a URL wins; a URL nobody takes becomes a
// route request. Handlers stay until removed by their scope (or by hand).
void register_url_handler(UrlHandler handler);
void unregister_url_handler(const UrlHandler &handler);
void register_shared_text_handler(SharedTextHandler handler);
void unregister_shared_text_handler(const SharedTextHandler &handler);

void drain();
void drain_shared();

// Queue lengths, for tests.
std::size_t queued_urls();
std::size_t queued_shared_texts();

} // namespace zox_core::urls
