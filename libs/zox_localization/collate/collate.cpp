/*
 * Orders two texts by a locale's collation rules, using ICU collators that are built on first use
 * and cached in the thread state by locale text. When there is no collator, or ICU reports a
 * failure, the order of the bytes decides, so callers get an ordering either way.
 */
#include "zox_localization/collate/collate.h"

#include "zox_localization/detail/icu_locale.h"
#include "zox_localization/detail/thread_state.h"
#include "zox_localization/locale/state.h"

#include "zox_process/core/borrow_cell.h"

#include <unicode/coll.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace zox_localization::collate {
namespace {

using detail::Collators;

zox_process::BorrowCell<Collators> &collators() {
    return detail::thread_state().collators;
}

// Null stands both for a locale text that does not parse and for a collator that ICU could not
// create.
std::unique_ptr<icu::Collator> build(std::string_view locale) {
    auto loc = detail::parse_icu_locale(locale);
    if (!loc)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(*loc, status));
    if (U_FAILURE(status))
        return nullptr;
    return collator;
}

std::strong_ordering bytes(std::string_view a, std::string_view b) {
    int c = a.compare(b); // char_traits<char> compares as unsigned bytes
    return c < 0   ? std::strong_ordering::less
           : c > 0 ? std::strong_ordering::greater
                   : std::strong_ordering::equal;
}

} // namespace

std::strong_ordering compare(std::string_view a, std::string_view b) {
    return compare_in(locale().get(), a, b);
}

std::strong_ordering compare_in(std::string_view locale, std::string_view a, std::string_view b) {
    return collators().with_mut([&](Collators &cache) {
        auto it = cache.find(std::string(locale));
        // A null result is cached as well, so a locale that fails is tried once and later calls go
        // straight to byte order.
        if (it == cache.end())
            it = cache.emplace(std::string(locale), build(locale)).first;
        if (!it->second)
            return bytes(a, b);
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r =
            it->second->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                    icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_FAILURE(status))
            return bytes(a, b);
        // Equal means that the collator ranks the texts the same; their bytes may still differ.
        return r == UCOL_LESS      ? std::strong_ordering::less
               : r == UCOL_GREATER ? std::strong_ordering::greater
                                   : std::strong_ordering::equal;
    });
}

} // namespace zox_localization::collate
