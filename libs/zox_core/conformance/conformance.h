#pragma once
// The running case and what it captures on this thread: the URLs the
// application asks to open, its announcements, and a panic while its page was built.
#include "zox_core/conformance/case.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core::conformance {

using HostHook = std::shared_ptr<const std::function<void()>>;

// Makes the case active, drops any page panic and calls the host; false without a host.
bool set_active(Case c);
// Empties the active case, then calls the host.
void clear_active();
std::optional<Case> active();
void set_host(HostHook hook);

// On: fresh empty lists of opened URLs and announcements; off: none.
void set_intercepting_urls(bool on);
// Records the URL and answers true while intercepting.
bool intercept_open_url(std::string_view url);
std::vector<std::string> opened_urls();
void note_announcement(std::string_view text);
std::vector<std::string> announcements();

void note_page_panic(std::string message);
std::optional<std::string> take_page_panic();

// The text of a caught panic; "a panic with no message" when it carries none.
std::string panic_message(std::exception_ptr payload);

} // namespace zox_core::conformance
