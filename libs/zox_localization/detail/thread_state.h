#pragma once
// Everything this library keeps per thread, in one root with one alive flag,
// so that a use during the thread's teardown stops with the fixed message
// instead of touching destroyed state.
#include "zox_localization/datetime/datetime.h"
#include "zox_localization/locale/bundles.h"
#include "zox_localization/locale/catalog.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_reactive/signal.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/numberformatter.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zox_localization::detail {

struct ScopedBundles {
    const Catalog *catalog;
    BundleMap bundles;
};

// The current locale and the catalogs, built on first use.
struct LocaleState {
    std::string app_source_locale = "en";
    std::unordered_map<const Catalog *, ScopedBundles> named;
    std::vector<const Catalog *> registration_order; // the name::key form scans in this order
    BundleMap app;
    BundleMap framework;
    zox_reactive::Signal<std::string> current;
};

using DateFormatters =
    std::map<std::pair<std::string, datetime::DateFields>, std::shared_ptr<const icu::DateFormat>>;
using DecimalFormatters =
    std::map<std::pair<std::string, bool>, std::optional<icu::number::LocalizedNumberFormatter>>;
using Collators =
    std::unordered_map<std::string, std::unique_ptr<icu::Collator>>; // null: none for that locale

struct ThreadState {
    zox_process::BorrowCell<std::optional<LocaleState>> locale;
    zox_process::BorrowCell<std::vector<std::string>> launch_locales;
    zox_process::BorrowCell<DateFormatters> date_formatters;
    zox_process::BorrowCell<DecimalFormatters> decimal_formatters;
    zox_process::BorrowCell<Collators> collators;
};

// The calling thread's state; panics with kThreadLocalDestroyed once the
// thread has begun to tear it down.
ThreadState &thread_state();

} // namespace zox_localization::detail
