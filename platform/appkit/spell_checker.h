#pragma once
// Spelling through enchant: a locale's dictionary, the words of a text as the
// dictionary's word characters cut them, and which of them it does not know.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::appkit {

// The dictionaries (enchant's names) for a locale tag, best first: its own
// region's, then the language's usual one ("fr-CA" gives fr_CA, fr_FR). The
// web view's checker takes the same rule (zoxapp/spelling).
std::vector<std::string> spell_choices(std::string_view locale);

// A word of a UTF-8 text: bytes [begin, end), characters [first_char, first_char + chars).
struct SpellWord {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t first_char = 0;
    std::size_t chars = 0;
    friend bool operator==(const SpellWord &, const SpellWord &) = default;
};

class SpellChecker {
public:
    // Null when enchant has no dictionary of that name.
    static std::unique_ptr<SpellChecker> open(const std::string &name);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // The language of the dictionary enchant gave ("en_US").
    const std::string &language() const { return language_; }
    // The words with at least one letter, in order.
    std::vector<SpellWord> words(std::string_view text) const;
    bool known(std::string_view word) const;
    std::vector<SpellWord> misspelled(std::string_view text) const;
    // Whether no word may hold the character anywhere: words never cross one,
    // so a change is re-checked only as far as the nearest on either side.
    bool separates(char32_t c) const;
    // Replacements, best first, at most `limit`.
    std::vector<std::string> suggestions(std::string_view word, std::size_t limit) const;

private:
    struct Dict;
    explicit SpellChecker(std::unique_ptr<Dict> dict);
    bool word_char(char32_t c, int where) const;

    std::unique_ptr<Dict> dict_;
    std::string language_;
    // Whether each ASCII character may start, continue or end a word (enchant asked once).
    bool ascii_[3][128] = {};
};

// The checker for the first locale with a dictionary (each tried through its
// choices); null when none has one. A dictionary loads once per process.
std::shared_ptr<const SpellChecker> spell_checker_for(const std::vector<std::string> &locales);
// Whether enchant has a dictionary of that name.
bool spell_dictionary_exists(const std::string &name);

} // namespace platform::appkit
