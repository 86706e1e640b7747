#pragma once
// What the page can restore of a stored recovery text: the page's own
// {"documents": [{"name", "text", "language", "location"}, ...]}.
#include <cstddef>
#include <string>
#include <string_view>

namespace zoxapp::files {

struct RecoveryText {
    std::string text;      // for the page; empty when nothing in it reads
    std::size_t documents; // the records it holds
    bool damaged;          // `text` is not the stored text but what reads of it
};

// A text the page reads is given back as it is. Of any other, the whole
// document records before the damage (each an object with a text "name" and
// a text "text", closed before the text breaks off) are encoded anew.
RecoveryText readable_recovery(std::string_view stored);

} // namespace zoxapp::files
