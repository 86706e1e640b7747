// Icon fill factors: 64 x 64 alpha scans per second, headless. Sidebars
// measure each icon name once per thread, so this bounds the first showing
// of a sidebar with many distinct icons.
#include "zox_toolkit_appkit/nav/nav_rules.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> canvas(int x0, int y0, int w, int h) {
    std::vector<std::uint8_t> px(64 * 64 * 4, 0);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            px[std::size_t(y * 64 + x) * 4 + 3] = 255;
    return px;
}

void scan(benchmark::State &state, const std::vector<std::uint8_t> &px) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zox_toolkit_appkit::nav::fill_factor(px, 64, 64, 256, 16, 16));
    state.SetItemsProcessed(state.iterations());
}

// Artwork in the middle half: the common icon.
void BM_FillFactorSquare(benchmark::State &state) {
    scan(state, canvas(16, 16, 32, 32));
}
// Nothing opaque: every pixel is read and the answer is 1.
void BM_FillFactorTransparent(benchmark::State &state) {
    scan(state, canvas(0, 0, 0, 0));
}
// Opaque to the edges.
void BM_FillFactorFull(benchmark::State &state) {
    scan(state, canvas(0, 0, 64, 64));
}

BENCHMARK(BM_FillFactorSquare);
BENCHMARK(BM_FillFactorTransparent);
BENCHMARK(BM_FillFactorFull);

} // namespace

BENCHMARK_MAIN();
