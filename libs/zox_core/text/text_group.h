#pragma once
// The text module's per-thread state: the measurement cache and the font
// family list, built once.
#include "zox_core/text/text_metrics_cache.h"

#include "zox_spec/font/font_family_info.h"

#include "zox_process/core/borrow_cell.h"

#include <memory>
#include <vector>

namespace zox_core::text {

using FontFamilies = std::shared_ptr<const std::vector<zox_spec::FontFamilyInfo>>;

struct TextGroup {
    zox_process::BorrowCell<TextMetricsCache> metrics;
    FontFamilies families;
    bool building_families = false;
};

} // namespace zox_core::text
