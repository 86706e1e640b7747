/*
 * Reads, tests for and replaces the one plain text type on the general pasteboard, with each call
 * carrying its result out of the with_pasteboard callback through a local variable.
 */
#include "zox_part_clipboard/clipboard/text.h"

#include "zox_part_clipboard/content/mime.h"
#include "zox_part_clipboard/pasteboard/general_pasteboard.h"

namespace zox_part_clipboard {

std::optional<std::string> get_text() {
    std::optional<std::string> text;
    detail::with_pasteboard([&](Pasteboard *pasteboard) {
        if (!pasteboard)
            return;
        // The bytes are copied as they are, without checking the encoding. Empty data gives an
        // empty string, while a missing type gives no value.
        if (auto data = pasteboard->data(kTextType))
            text.emplace((*data)->begin(), (*data)->end());
    });
    return text;
}

bool has_text() {
    bool present = false;
    detail::with_pasteboard(
        [&](Pasteboard *pasteboard) { present = pasteboard && pasteboard->has(kTextType); });
    return present;
}

bool set_text(std::string_view text) {
    const PasteboardItem items[] = {
        {std::string(kTextType), std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end())},
    };
    bool accepted = false;
    detail::with_pasteboard([&](Pasteboard *pasteboard) {
        if (!pasteboard)
            return;
        std::vector<bool> answer = pasteboard->replace(items);
        // One item was offered, so the first answer decides; an empty list counts as a refusal.
        accepted = !answer.empty() && answer.front();
    });
    return accepted;
}

} // namespace zox_part_clipboard
