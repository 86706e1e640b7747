#include "platform/appkit/spell_checker.h"

#include "zox_process/text/dictionary_names.h"

#include <enchant.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <utility>

namespace platform::appkit {

namespace {

// Created on first use and kept for the process: dictionaries are cached for
// its whole life, so there is no moment to free it safely before exit.
EnchantBroker *broker() {
    static EnchantBroker *b = enchant_broker_init();
    return b;
}

} // namespace

std::vector<std::string> spell_choices(std::string_view locale) {
    return zox_process::text::dictionary_names(locale);
}

struct SpellChecker::Dict {
    EnchantDict *dict = nullptr;
    ~Dict() {
        if (dict)
            enchant_broker_free_dict(broker(), dict);
    }
};

SpellChecker::SpellChecker(std::unique_ptr<Dict> dict) : dict_(std::move(dict)) {
    enchant_dict_describe(
        dict_->dict,
        [](const char *tag, const char *, const char *, const char *, void *data) {
            *static_cast<std::string *>(data) = tag ? tag : "";
        },
        &language_);
    for (int where = 0; where < 3; ++where)
        for (char32_t c = 0; c < 128; ++c)
            ascii_[where][c] = enchant_dict_is_word_character(dict_->dict, c, std::size_t(where)) != 0;
}

SpellChecker::~SpellChecker() = default;

std::unique_ptr<SpellChecker> SpellChecker::open(const std::string &name) {
    if (name.empty())
        return nullptr;
    EnchantDict *d = enchant_broker_request_dict(broker(), name.c_str());
    if (!d)
        return nullptr;
    auto dict = std::make_unique<Dict>();
    dict->dict = d;
    return std::unique_ptr<SpellChecker>(new SpellChecker(std::move(dict)));
}

bool SpellChecker::word_char(char32_t c, int where) const {
    if (c < 128)
        return ascii_[where][c];
    return enchant_dict_is_word_character(dict_->dict, c, std::size_t(where)) != 0;
}

std::vector<SpellWord> SpellChecker::words(std::string_view text) const {
    constexpr char32_t kNone = 0xFFFFFFFF; // a byte that is not UTF-8: no word character
    struct Char {
        char32_t c;
        std::size_t at; // byte offset
    };
    std::vector<Char> cs;
    cs.reserve(text.size());
    for (const char *p = text.data(), *end = p + text.size(); p < end;) {
        const std::size_t at = std::size_t(p - text.data());
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == gunichar(-1) || c == gunichar(-2)) {
            cs.push_back({kNone, at});
            ++p;
        } else {
            cs.push_back({c, at});
            p = g_utf8_next_char(p);
        }
    }
    auto may = [&](std::size_t i, int where) { return cs[i].c != kNone && word_char(cs[i].c, where); };
    // Enchant's rule: a character that may start a word, then every one that may
    // continue it, then back to the last that may end it ("dogs'" is "dogs").
    // A word starts at a letter or digit, though: the dictionaries know no
    // "'quoted" for a word in single quotes.
    std::vector<SpellWord> out;
    for (std::size_t i = 0; i < cs.size();) {
        if (!may(i, 0) || !g_unichar_isalnum(cs[i].c)) {
            ++i;
            continue;
        }
        std::size_t stop = i + 1;
        while (stop < cs.size() && may(stop, 1))
            ++stop;
        std::size_t last = stop;
        while (last > i && !may(last - 1, 2))
            --last;
        // Numbers alone are no words to check.
        const bool lettered = std::any_of(cs.begin() + std::ptrdiff_t(i), cs.begin() + std::ptrdiff_t(last),
                                          [](const Char &c) { return g_unichar_isalpha(c.c); });
        if (lettered)
            out.push_back({cs[i].at, last < cs.size() ? cs[last].at : text.size(), i, last - i});
        i = stop;
    }
    return out;
}

bool SpellChecker::known(std::string_view word) const {
    // Enchant answers below zero for an error: only a clear "misspelled" marks a word.
    return enchant_dict_check(dict_->dict, word.data(), ssize_t(word.size())) <= 0;
}

std::vector<SpellWord> SpellChecker::misspelled(std::string_view text) const {
    std::vector<SpellWord> out;
    for (const SpellWord &w : words(text))
        if (!known(text.substr(w.begin, w.end - w.begin)))
            out.push_back(w);
    return out;
}

bool SpellChecker::separates(char32_t c) const {
    return !word_char(c, 0) && !word_char(c, 1) && !word_char(c, 2);
}

std::vector<std::string> SpellChecker::suggestions(std::string_view word, std::size_t limit) const {
    std::size_t count = 0;
    char **list = enchant_dict_suggest(dict_->dict, word.data(), ssize_t(word.size()), &count);
    std::vector<std::string> out;
    for (std::size_t i = 0; list && i < count && out.size() < limit; ++i)
        if (list[i] && word != list[i])
            out.emplace_back(list[i]);
    if (list)
        enchant_dict_free_string_list(dict_->dict, list);
    return out;
}

namespace {

std::map<std::string, std::shared_ptr<const SpellChecker>> &opened() {
    // Kept past exit's destructors, like the broker.
    static auto *cache = new std::map<std::string, std::shared_ptr<const SpellChecker>>;
    return *cache;
}

std::shared_ptr<const SpellChecker> open_cached(const std::string &name) {
    auto &cache = opened();
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    // A missing dictionary is remembered too: asking enchant again finds nothing new.
    std::shared_ptr<const SpellChecker> checker = SpellChecker::open(name);
    cache.emplace(name, checker);
    return checker;
}

} // namespace

std::shared_ptr<const SpellChecker> spell_checker_for(const std::vector<std::string> &locales) {
    for (const std::string &locale : locales)
        for (const std::string &name : spell_choices(locale))
            if (auto checker = open_cached(name))
                return checker;
    return nullptr;
}

bool spell_dictionary_exists(const std::string &name) {
    return !name.empty() && enchant_broker_dict_exists(broker(), name.c_str()) != 0;
}

} // namespace platform::appkit
