/*
 * Keeps measurements under the key that build_key last wrote. A caller builds the key, calls
 * lookup, and on nullopt measures the text and calls insert, with no other build_key in between,
 * since both read key_. Dropping a whole generation at once limits growth without tracking the age
 * of single entries.
 */
#include "zox_core/text/text_metrics_cache.h"

#include <bit>
#include <charconv>

namespace zox_core::text {

namespace {
template <class T> void append_number(std::string &out, T value, int base = 10) {
    // 24 characters hold any 64-bit value in base 10 (at most 20) or 16, so to_chars cannot run
    // out of room.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    (void)ec;
    out.append(buffer, end);
}
} // namespace

void TextMetricsCache::build_key(double size, const zox_spec::CanvasFont &font, std::string_view text) {
    key_.clear();
    append_number(key_, std::bit_cast<std::uint64_t>(size), 16);
    key_ += ':';
    append_number(key_, font.css_weight());
    key_ += ':';
    append_number(key_, font.italic ? 1 : 0); // the style byte
    key_ += ':';
    const std::string_view family = font.family ? std::string_view(*font.family) : std::string_view();
    // The length marks where the family ends: family "ab" with text "c" gives 2:abc, "a" with "bc"
    // gives 1:abc.
    append_number(key_, family.size());
    key_ += ':';
    key_ += family;
    key_ += text;
}

std::optional<zox_spec::TextMetrics> TextMetricsCache::lookup() {
    if (auto it = current_.find(key_); it != current_.end()) {
        ++hits_;
        return it->second;
    }
    if (auto it = previous_.find(key_); it != previous_.end()) {
        ++hits_;
        zox_spec::TextMetrics metrics = it->second;
        current_.emplace(key_, metrics);
        return metrics;
    }
    return std::nullopt;
}

void TextMetricsCache::insert(const zox_spec::TextMetrics &metrics) {
    ++misses_;
    // Checked only here: promotions may take the current generation past the bound meanwhile.
    if (current_.size() >= kGenerationSize) {
        previous_ = std::move(current_);
        current_ = Generation();
    }
    current_.insert_or_assign(key_, metrics);
}

void TextMetricsCache::clear() {
    current_.clear();
    previous_.clear();
}

TextMetricsCacheStats TextMetricsCache::stats() const {
    // An entry copied back from previous_ counts twice until the generations next turn over.
    return TextMetricsCacheStats{hits_, misses_, std::uint64_t(current_.size() + previous_.size())};
}

} // namespace zox_core::text
