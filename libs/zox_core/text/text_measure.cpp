/*
 * Measures text and lists font families through the toolkit of the installed tree, and keeps both
 * results in per-thread state. A measurement goes to the cache first, then to the toolkit, and is
 * stored on the way back. The family list is built on the first request and shared from then on.
 * Without a toolkit, callers get approximate metrics or an empty list, and neither is kept. A
 * change of text size raises the epoch that text_scale_of reads, then has the tree measure and lay
 * out again.
 */
#include "zox_core/text/text_measure.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/font/font_spec.h"
#include "zox_spec/toolkit/toolkit.h"

#include "zox_fonts/discovery/font_files.h"
#include "zox_fonts/names/font_names.h"

#include "zox_process/core/panic.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zox_core::text {

namespace {

// The thread's text state must exist before any function here runs.
TextGroup &group() {
    return *tls().text;
}

// The toolkit of the installed tree, reachable while the tree is in use.
zox_spec::Toolkit *installed_toolkit() {
    return tls().tree.toolkit;
}

zox_spec::FontSpec font_spec(const zox_spec::CanvasFont &font, double size) {
    zox_spec::FontSpec spec;
    spec.font = font.family ? zox_spec::Font::named(size, *font.family) : zox_spec::Font::system(size);
    spec.italic = font.italic;
    spec.weight = font.weight;
    return spec;
}

// Only A to Z are folded. Bytes of multi-byte UTF-8 characters are compared as they are, so names
// that differ in the case of an accented letter count as different.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Full Unicode lower-casing in the root locale.
std::string sort_key(const std::string &name) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(name);
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::vector<zox_spec::FontFamilyInfo> build_families(zox_spec::Toolkit &toolkit) {
    std::vector<zox_spec::FontFamilyInfo> families = toolkit.font_families();
    for (const std::filesystem::path &path : zox_fonts::bundled_fonts()) {
        std::optional<std::vector<std::uint8_t>> bytes = zox_fonts::read_font_file(path);
        if (!bytes)
            continue;
        std::optional<zox_fonts::FontNames> names = zox_fonts::parse_font_names(*bytes);
        if (!names)
            continue;
        // The list searched includes families added earlier in this loop, so a second bundled file
        // of the same family adds nothing. A family the toolkit already reports keeps the
        // toolkit's faces.
        bool known = std::any_of(families.begin(), families.end(), [&](const zox_spec::FontFamilyInfo &f) {
            return equal_ignoring_ascii_case(f.name, names->family);
        });
        if (known)
            continue;
        families.push_back(zox_spec::FontFamilyInfo{
            names->family, {zox_spec::FontFace{"Regular", false, zox_spec::FontWeight::Regular}}});
    }
    // Each key is computed once, which spares the sort from lower-casing two names at every
    // comparison.
    std::vector<std::pair<std::string, zox_spec::FontFamilyInfo>> keyed;
    keyed.reserve(families.size());
    for (zox_spec::FontFamilyInfo &f : families) {
        std::string key = sort_key(f.name);
        keyed.emplace_back(std::move(key), std::move(f));
    }
    // Stability matters for equal keys: toolkit families were listed first and stay ahead, so the
    // pass below keeps the earlier entry.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<zox_spec::FontFamilyInfo> out;
    out.reserve(keyed.size());
    for (auto &[key, family] : keyed)
        if (out.empty() || !equal_ignoring_ascii_case(out.back().name, family.name))
            out.push_back(std::move(family));
    return out;
}

} // namespace

zox_spec::TextMetrics measure_text(std::string_view text, const zox_spec::CanvasFont &font, double size) {
    TextGroup &g = group();
    std::optional<zox_spec::TextMetrics> hit = g.metrics.with_mut([&](TextMetricsCache &cache) {
        cache.build_key(size, font, text);
        return cache.lookup();
    });
    if (hit)
        return *hit;
    zox_spec::Toolkit *toolkit = installed_toolkit();
    // The approximation is not cached, so the same text gets real metrics once a toolkit is
    // installed.
    if (!toolkit)
        return zox_spec::TextMetrics::approximate(text, size);
    // Asked with the cache free, so a toolkit that measures through here again is no re-entry.
    zox_spec::TextMetrics metrics = toolkit->measure_text(text, font_spec(font, size));
    g.metrics.with_mut([&](TextMetricsCache &cache) {
        // The key is built again because the toolkit may have measured other text through this
        // function meanwhile and left a different key in the cache.
        cache.build_key(size, font, text);
        cache.insert(metrics);
    });
    return metrics;
}

void clear_text_metrics_cache() {
    group().metrics.with_mut([](TextMetricsCache &cache) { cache.clear(); });
}

TextMetricsCacheStats text_metrics_cache_stats() {
    return group().metrics.with([](const TextMetricsCache &cache) { return cache.stats(); });
}

FontFamilies font_families() {
    TextGroup &g = group();
    zox_spec::Toolkit *toolkit = installed_toolkit();
    if (!toolkit)
        return std::make_shared<const std::vector<zox_spec::FontFamilyInfo>>();
    if (g.families)
        return g.families;
    // Reached when the toolkit calls back here while it is being asked for its families. The list
    // is not there yet, and a second build would recurse.
    if (g.building_families)
        zox_process::panic("reentrant init");
    g.building_families = true;
    // The destructor clears the flag on an exception too. The list is assigned only after a
    // complete build, so a later call can then try again.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{g.building_families};
    g.families = std::make_shared<const std::vector<zox_spec::FontFamilyInfo>>(build_families(*toolkit));
    return g.families;
}

double text_scale_of(zox_spec::FontKind) {
    if (!installed_toolkit())
        return 1.0;
    (void)appearance::text_scale_epoch(); // tracked: the caller re-runs after a refresh
    // This backend applies no factor of its own to any style.
    return 1.0;
}

double text_scale() {
    return text_scale_of(zox_spec::FontKind::Body);
}

void note_text_size_changed() {
    run_posted_or_defer([] { refresh_text_measurements(); });
}

void refresh_text_measurements() {
    // Without an epoch there is nothing to raise.
    if (tls().root.text_scale_epoch)
        appearance::bump_text_scale_epoch();
    try_with_tree([](TreeOps &tree) {
        // Old measurements must be dropped first, or the layout would reuse them.
        tree.invalidate_all_measurements();
        tree.layout_if_needed();
    });
}

} // namespace zox_core::text
