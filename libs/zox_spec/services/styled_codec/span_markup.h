#pragma once
// Inline markup for a text and its runs: the attribute form (Pango-style `span`
// attributes) or the HTML form (`span` with a CSS `style`).
#include "zox_spec/font/text_run.h"

#include <string>
#include <string_view>
#include <vector>

namespace zox_spec::styled {

// Appends the text with & < > " ' escaped; a line feed becomes "<br>" in the HTML form.
void escape_markup_in(std::string_view text, std::string &out, bool html);

// Whether the run's style needs a `span` element (beyond b, i, u, s, code).
bool needs_span(const TextRun &run, bool html);

// `base_size` sizes the platform text styles; System and Named fonts carry their own.
std::string runs_to_markup(std::string_view text, const std::vector<TextRun> &runs, bool html,
                           double base_size);

} // namespace zox_spec::styled
