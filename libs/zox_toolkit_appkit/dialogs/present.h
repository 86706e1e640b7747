#pragma once
// Alerts, prompts and file choosers for the core's presentation requests;
// each answer comes back as a Presented event with the request id.
#include "zox_spec/dialog/present_result.h"
#include "zox_spec/dialog/present_spec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::dialogs {

void present(std::uint64_t id, const zox_spec::PresentSpec &spec);
void dismiss(std::uint64_t id);
// The dialog shown for a request, for tests (a platform DialogHandle); null when none.
void *shown(std::uint64_t id);

// What a GTK response means: a button's index, else cancelled (closing the
// dialog answers -4, never a negative index).
zox_spec::PresentResult alert_answer(int response, std::size_t buttons);
zox_spec::PresentResult prompt_answer(int response, std::string text);
// Every filter's extensions, in order, without a dot; none allows every file.
std::vector<std::string> suffixes(const std::vector<zox_spec::FileFilter> &filters);

} // namespace zox_toolkit_appkit::dialogs
