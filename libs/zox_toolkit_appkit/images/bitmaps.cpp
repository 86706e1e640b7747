/*
 * Wraps the bitmap map in the calling thread's drawing slots, so a bitmap inserted on one thread
 * is not found from another.
 */
#include "zox_toolkit_appkit/images/bitmaps.h"

#include "zox_toolkit_appkit/draw/slots.h"

namespace zox_toolkit_appkit::images {

namespace {
std::unordered_map<zox_spec::BitmapId, BitmapRef> &table() {
    return drawing_slots().bitmaps;
}
} // namespace

BitmapRef find_bitmap(zox_spec::BitmapId id) {
    auto it = table().find(id);
    return it == table().end() ? nullptr : it->second;
}

void insert_bitmap(zox_spec::BitmapId id, BitmapRef bitmap) {
    table()[id] = std::move(bitmap);
}

bool remove_bitmap(zox_spec::BitmapId id) {
    return table().erase(id) > 0;
}

bool holds_bitmap(zox_spec::BitmapId id) {
    return table().contains(id);
}

std::size_t bitmap_count() {
    return table().size();
}

std::vector<zox_spec::BitmapId> bitmap_ids() {
    // The ids are copied out, in no set order, so a caller can insert or remove bitmaps while
    // walking the result.
    std::vector<zox_spec::BitmapId> ids;
    for (const auto &[id, _] : table())
        ids.push_back(id);
    return ids;
}

} // namespace zox_toolkit_appkit::images
