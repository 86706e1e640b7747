#pragma once
// Spell checking in a text area: misspelled words carry the error underline,
// an edit re-checks only the stretch of its paragraph it touched, and the
// context menu offers the replacements for the word under the pointer.
#include "platform/appkit/spell_checker.h"
#include "platform/appkit/widget.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::appkit {

// Checks the text area with that checker from now on (the whole text first);
// null stops checking and clears the underlines.
void text_area_set_spell_checker(Widget *area, std::shared_ptr<const SpellChecker> checker);
bool text_area_spell_checked(Widget *area);
// The words that carry the underline, in order.
std::vector<std::string> text_area_misspelled(Widget *area);
// The character ranges [first, last) checked lately, oldest first; taken
// ones are forgotten (for tests).
std::vector<std::pair<int, int>> text_area_take_checked(Widget *area);

} // namespace platform::appkit
