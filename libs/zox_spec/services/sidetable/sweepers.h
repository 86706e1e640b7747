#pragma once
// The calling thread's list of side-table sweepers and the sweep that runs them.
#include <cstdint>
#include <functional>
#include <memory>

namespace zox_spec::sidetable {

// The address of a native object (view, window, outline view).
using Key = std::uintptr_t;
using Sweeper = std::function<void(Key)>;

// Makes every side table of the calling thread forget `key`. Runs a snapshot
// of the sweeper list, so a sweeper or teardown may build tables or sweep again.
void sweep(Key key);

namespace detail {
// Appends a table's sweeper to the calling thread's list; the list only grows.
void register_sweeper(std::shared_ptr<const Sweeper> sweeper);
} // namespace detail

} // namespace zox_spec::sidetable
