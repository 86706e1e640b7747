// The text measurement cache, font families and text scale.
#include "zox_core/tests/tree_support.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/layout/engine.h"
#include "zox_core/text/text_group.h"
#include "zox_core/text/text_measure.h"

#include "zox_spec/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace zox_core {
namespace {

using namespace test;
using zox_spec::CanvasFont;
using zox_spec::TextMetrics;

class TextMeasure : public testing::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        text::clear_text_metrics_cache();
        toolkit().set_measure_text([](std::string_view t, const zox_spec::FontSpec &style) {
            TextMetrics m;
            m.advance = 7.0 * double(t.size());
            m.line_height = style.font.size;
            return m;
        });
    }
    text::TextMetricsCacheStats since(const text::TextMetricsCacheStats &before) {
        text::TextMetricsCacheStats now = text::text_metrics_cache_stats();
        return {now.hits - before.hits, now.misses - before.misses, now.entries};
    }
};

TEST(TextMetricsKey, SixPartsWithTheSizeBitsInHex) {
    text::TextMetricsCache cache;
    CanvasFont font;
    font.family = "Inter";
    font.weight = zox_spec::FontWeight::Bold;
    font.italic = true;
    cache.build_key(12.0, font, "Hi");
    EXPECT_EQ(cache.key(), "4028000000000000:700:1:5:InterHi");
    cache.build_key(0.0, CanvasFont{}, "x");
    EXPECT_EQ(cache.key(), "0:0:0:0:x");
    // The family length keeps "ab" + "c" and "a" + "bc" apart.
    CanvasFont ab, a;
    ab.family = "ab";
    a.family = "a";
    cache.build_key(1.0, ab, "c");
    std::string first = cache.key();
    cache.build_key(1.0, a, "bc");
    EXPECT_NE(first, cache.key());
    cache.build_key(12.000000000000002, CanvasFont{}, "x");
    std::string near = cache.key();
    cache.build_key(12.0, CanvasFont{}, "x");
    EXPECT_NE(near, cache.key());
}

TEST(TextMetricsCacheGenerations, TheFiveHundredAndThirteenthMovesTheRestBack) {
    text::TextMetricsCache cache;
    auto key = [&](int i) { cache.build_key(10.0, CanvasFont{}, std::to_string(i)); };
    for (int i = 0; i < 512; ++i) {
        key(i);
        cache.insert(TextMetrics{});
    }
    EXPECT_EQ(cache.stats().entries, 512u);
    key(512);
    cache.insert(TextMetrics{});
    EXPECT_EQ(cache.stats().entries, 513u); // 512 previous + 1 current
    key(3);
    EXPECT_TRUE(cache.lookup());
    EXPECT_EQ(cache.stats().hits, 1u);
    EXPECT_EQ(cache.stats().entries, 514u); // promoted, still in the previous generation too
    // The next turnover drops the old previous generation but keeps the promoted entry.
    for (int i = 1000; i < 1511; ++i) {
        key(i);
        cache.insert(TextMetrics{});
    }
    key(1511);
    cache.insert(TextMetrics{});
    key(3);
    EXPECT_TRUE(cache.lookup());
    key(4);
    EXPECT_FALSE(cache.lookup());
}

TEST_F(TextMeasure, TheSameTextIsMeasuredOnce) {
    auto before = text::text_metrics_cache_stats();
    TextMetrics first = text::measure_text("hello", CanvasFont{}, 12.0);
    TextMetrics second = text::measure_text("hello", CanvasFont{}, 12.0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.advance, 35.0);
    EXPECT_EQ(first.line_height, 12.0);
    EXPECT_EQ(toolkit().count("measure_text"), 1u);
    auto d = since(before);
    EXPECT_EQ(d.misses, 1u);
    EXPECT_EQ(d.hits, 1u);
}

// Layout passes and draws run inside a tree access: measuring there must still
// reach the toolkit and be cached, not fall back to the estimate.
TEST_F(TextMeasure, MeasuringInsideATreeAccessAsksTheToolkit) {
    TextMetrics inside = with_tree([](TreeOps &) { return text::measure_text("abc", CanvasFont{}, 20.0); });
    EXPECT_EQ(inside.advance, 21.0);
    EXPECT_NE(inside, TextMetrics::approximate("abc", 20.0));
    EXPECT_EQ(text::text_metrics_cache_stats().entries, 1u);
    with_tree([](TreeOps &) { text::measure_text("abc", CanvasFont{}, 20.0); });
    EXPECT_EQ(toolkit().count("measure_text"), 1u);
}

TEST_F(TextMeasure, FontFamiliesFromInsideATreeAccessDoNotStop) {
    toolkit().answers().font_families = {
        zox_spec::FontFamilyInfo{"Zeta", {}}, zox_spec::FontFamilyInfo{"alpha", {}},
        zox_spec::FontFamilyInfo{"Ärger", {}}, zox_spec::FontFamilyInfo{"ALPHA", {}}};
    tls().text->families = nullptr; // an earlier run of this test on the thread built them
    text::FontFamilies inside = with_tree([](TreeOps &) { return text::font_families(); });
    ASSERT_TRUE(inside);
    std::vector<std::string> names;
    for (const auto &f : *inside)
        names.push_back(f.name);
    // Sorted by the lower-cased name in byte order ("ä" sorts after ASCII); ASCII-case twins kept once.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Zeta", "Ärger"}));
    EXPECT_EQ(text::font_families(), inside); // built once per thread
    EXPECT_EQ(toolkit().count("font_families"), 1u);
}

TEST_F(TextMeasure, TextScaleIsOneAndFollowsRefreshes) {
    EXPECT_EQ(text::text_scale(), 1.0);
    std::uint64_t epoch = appearance::text_scale_epoch_signal().get_untracked();
    toolkit().set_natural_size("zox.label", {10, 10});
    RNode text_node = label(root());
    with_tree([](TreeOps &t) { t.layout_if_needed(); });
    toolkit().clear_calls();
    with_tree([](TreeOps &) { text::note_text_size_changed(); }); // deferred past the access
    EXPECT_EQ(appearance::text_scale_epoch_signal().get_untracked(), epoch + 1);
    EXPECT_EQ(toolkit().count("measure"), 1u); // measured again
    (void)text_node;
}

TEST(TextMeasureWithoutTree, EstimatesAndCachesNothing) {
    auto before = text::text_metrics_cache_stats();
    EXPECT_EQ(text::measure_text("abcd", CanvasFont{}, 10.0), TextMetrics::approximate("abcd", 10.0));
    EXPECT_EQ(text::text_metrics_cache_stats(), before);
    EXPECT_TRUE(text::font_families()->empty());
    EXPECT_EQ(text::text_scale(), 1.0);
}

} // namespace
} // namespace zox_core
