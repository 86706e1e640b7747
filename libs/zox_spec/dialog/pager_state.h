#pragma once
// The pager control's state as the widget library keeps it; page reports from
// the backend carry the generation they were made for.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace zox_spec {

struct PagerState {
    std::vector<std::uint64_t> pages; // page keys in order
    std::uint64_t current = 0;        // the page shown
    std::uint64_t generation = 0;     // raised whenever the page list is rebuilt

    // A report is current when it is for this generation and a listed page.
    bool accepts(std::uint64_t report_generation, std::uint64_t page) const {
        return report_generation == generation && std::find(pages.begin(), pages.end(), page) != pages.end();
    }

    friend bool operator==(const PagerState &, const PagerState &) = default;
};

} // namespace zox_spec
