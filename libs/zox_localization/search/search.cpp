/*
 * Matches a query against a text by folding both and testing for a prefix at each word start.
 * matches_search_in trims and folds the query once, then folds the rest of the text anew from
 * every offset that word_starts returns.
 */
#include "zox_localization/search/search.h"

#include "zox_localization/locale/state.h"

#include "zox_process/text/trim.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>

namespace zox_localization::search {
namespace {

bool turkic(std::string_view locale) {
    // Both separators end the language, so az_AZ counts as well as az-AZ.
    std::string_view language = locale.substr(0, locale.find_first_of("-_"));
    return language == "tr" || language == "az";
}

} // namespace

std::string fold(std::string_view locale, std::string_view text) {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.foldCase(turkic(locale) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::vector<std::size_t> word_starts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 text the break iterator reports byte offsets.
    UText *ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    // On an ICU failure the list still holds 0, so a search can match at the start of the text.
    if (U_FAILURE(status))
        return starts;
    std::unique_ptr<UText, decltype(&utext_close)> guard(ut, utext_close);
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return starts;
    words->setText(ut, status);
    if (U_FAILURE(status))
        return starts;
    int32_t start = words->first();
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
        // The status belongs to the segment that ends at this boundary; values below the limit
        // mark spaces and punctuation. Offset 0 is already in the list and must not be added
        // twice.
        bool word_like = words->getRuleStatus() >= UBRK_WORD_NONE_LIMIT;
        if (end > start && word_like && start != 0)
            starts.push_back(static_cast<std::size_t>(start));
    }
    return starts;
}

bool matches_search(std::string_view text, std::string_view query) {
    return matches_search_in(locale().get(), text, query);
}

bool matches_search_in(std::string_view locale, std::string_view text, std::string_view query) {
    std::string folded_query = fold(locale, zox_process::text::trim_white_space(query));
    if (folded_query.empty())
        return true;
    // The offsets count bytes of the unfolded text, and folding can change lengths, so the cut
    // comes before the fold.
    for (std::size_t start : word_starts(text))
        if (fold(locale, text.substr(start)).starts_with(folded_query))
            return true;
    return false;
}

} // namespace zox_localization::search
