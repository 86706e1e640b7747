#pragma once
// The documents the start, open and typing rows show, made the same way every
// run. Both begin with the same line of 60 characters, short enough for the
// narrowest of the programs' windows not to wrap it, long enough to be found
// in the pixels as text.
#include <cstddef>
#include <string>

namespace editor_bench {

// 1 KiB of plain text in lines of about 70 characters.
std::string small_text();

// 32 MiB of Markdown, about 458 thousand lines: a heading every 50 lines and
// paragraphs of 80-character lines between blank lines.
std::string large_markdown();
// The same Markdown cut to `size` bytes (more than the first line's), ending in a line break.
std::string markdown_of(std::size_t size);

// Exactly 33,554,432 bytes of words on one line, with no line break: the
// largest file the editor opens.
std::string one_line_text();

// 20 lines of about 70 characters, one line of 1 MiB, then 2,000 more lines.
std::string long_line_text();

} // namespace editor_bench
