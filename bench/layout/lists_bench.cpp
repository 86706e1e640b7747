// The keyed row diff over 100,000 rows beside the O(n log n) floor: a plain
// patience-sort longest increasing subsequence over the same survivor positions.
#include "zox_core/list/row_diff.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kRows = 100000;

// Both benchmarks read the same case, so their times can be set side by side.
struct DiffCase {
    std::vector<std::uint64_t> old_rows;
    std::vector<std::uint64_t> new_rows;
    std::vector<std::size_t> survivors; // new positions in old order
};

// 150 moves, 100 inserts and 100 removes over distinct keys: 350 operations.
const DiffCase &diff_case() {
    // The seed is fixed, so every run gets the same edits. Removing comes first and leaves 99,900
    // rows, moving keeps that number, and inserting brings it back to 100,000.
    static const DiffCase c = [] {
        DiffCase out;
        std::mt19937_64 rng(100000);
        out.old_rows.resize(kRows);
        std::iota(out.old_rows.begin(), out.old_rows.end(), 1);
        std::vector<std::uint64_t> rows = out.old_rows;
        for (int k = 0; k < 100; ++k)
            rows.erase(rows.begin() + std::ptrdiff_t(rng() % rows.size()));
        for (int k = 0; k < 150; ++k) {
            std::size_t from = rng() % rows.size();
            std::uint64_t moved = rows[from];
            rows.erase(rows.begin() + std::ptrdiff_t(from));
            // The target is drawn after the erase, and the extra one in the range lets a row land
            // at the very end.
            rows.insert(rows.begin() + std::ptrdiff_t(rng() % (rows.size() + 1)), moved);
        }
        for (int k = 0; k < 100; ++k)
            rows.insert(rows.begin() + std::ptrdiff_t(rng() % (rows.size() + 1)), 1000000 + std::uint64_t(k));
        out.new_rows = std::move(rows);
        // For old rows 1, 2, 3, 4 and new rows 3, 1, 9, 4 the survivors 1, 3, 4 give the positions
        // 1, 0, 3.
        std::unordered_map<std::uint64_t, std::size_t> position;
        for (std::size_t p = 0; p < out.new_rows.size(); ++p)
            position.emplace(out.new_rows[p], p);
        for (std::uint64_t id : out.old_rows)
            if (auto found = position.find(id); found != position.end())
                out.survivors.push_back(found->second);
        return out;
    }();
    return c;
}

void diff_rows_100k(benchmark::State &state) {
    const DiffCase &c = diff_case();
    // An untimed first run supplies the operation count and stops the benchmark if diff_rows gives
    // no list of operations.
    auto check = zox_core::list::diff_rows(c.old_rows, c.new_rows);
    if (!check)
        throw std::logic_error("the diff reloaded");
    state.counters["operations"] = double(check->size());
    for (auto _ : state) {
        auto ops = zox_core::list::diff_rows(c.old_rows, c.new_rows);
        benchmark::DoNotOptimize(ops);
    }
}
BENCHMARK(diff_rows_100k)->Unit(benchmark::kMillisecond);

void lis_100k(benchmark::State &state) {
    const std::vector<std::size_t> &values = diff_case().survivors;
    for (auto _ : state) {
        // tails[k] is the smallest value that can end an increasing run of k + 1 values, so the
        // vector stays sorted and can be searched by halves. The values 1, 0, 3 give [1], [0], [0,
        // 3]: length 2, so one of the three rows has to move. Only the length is found, not the
        // rows themselves.
        std::vector<std::size_t> tails;
        tails.reserve(values.size());
        for (std::size_t v : values) {
            auto at = std::lower_bound(tails.begin(), tails.end(), v);
            if (at == tails.end())
                tails.push_back(v);
            else
                *at = v;
        }
        benchmark::DoNotOptimize(tails);
    }
}
BENCHMARK(lis_100k)->Unit(benchmark::kMillisecond);

} // namespace
