#pragma once
// BITMAPS: the bitmaps of this thread by id. The main thread's map holds every
// live bitmap; a painting thread's holds only those installed for its job.
#include "platform/graphics/bitmap.h"

#include "zox_spec/symbol/bitmap_id.h"

#include <cstddef>
#include <vector>

namespace zox_toolkit_appkit::images {

using platform::graphics::BitmapRef;

// Null for an id that is not held.
BitmapRef find_bitmap(zox_spec::BitmapId id);
// Replaces (and drops) a bitmap already held under the id.
void insert_bitmap(zox_spec::BitmapId id, BitmapRef bitmap);
bool remove_bitmap(zox_spec::BitmapId id);
bool holds_bitmap(zox_spec::BitmapId id);
std::size_t bitmap_count();
std::vector<zox_spec::BitmapId> bitmap_ids();

} // namespace zox_toolkit_appkit::images
