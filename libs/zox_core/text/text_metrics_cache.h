#pragma once
// Two generations of measured texts: the current one takes new measurements
// until it holds 512, then becomes the previous one; a hit in the previous
// generation moves the entry back. Every lookup writes its key into one reused
// buffer.
#include "zox_spec/font/canvas_font.h"
#include "zox_spec/font/text_metrics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zox_core::text {

struct TextMetricsCacheStats {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t entries = 0; // both generations

    friend bool operator==(const TextMetricsCacheStats &, const TextMetricsCacheStats &) = default;
};

class TextMetricsCache {
public:
    static constexpr std::size_t kGenerationSize = 512;

    // "size:weight:style:family length:" then the family name and the text; the
    // size is its 64 IEEE bits in lowercase hexadecimal.
    void build_key(double size, const zox_spec::CanvasFont &font, std::string_view text);
    std::optional<zox_spec::TextMetrics> lookup();
    void insert(const zox_spec::TextMetrics &metrics);
    void clear();
    TextMetricsCacheStats stats() const;

    const std::string &key() const { return key_; }

private:
    using Generation = std::unordered_map<std::string, zox_spec::TextMetrics>;

    std::string key_;
    Generation current_;
    Generation previous_;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

} // namespace zox_core::text
