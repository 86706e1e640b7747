/*
 * Gathers one flat path list from a drop, moving the paths parsed from each item's URI list onto
 * the end.
 */
#include "zox_spec/transfer/drop.h"

#include "zox_spec/transfer/mime.h"
#include "zox_spec/transfer/uri_list.h"

namespace zox_spec::transfer {

std::vector<std::string> Drop::file_paths() const {
    std::vector<std::string> all;
    for (const Item &item : items) {
        auto list = item.get(kUriListMime);
        if (!list)
            continue;
        // Qualified because the plain name would find this member instead of the free function.
        if (auto paths = transfer::file_paths(**list))
            all.insert(all.end(), std::make_move_iterator(paths->begin()),
                       std::make_move_iterator(paths->end()));
    }
    return all;
}

} // namespace zox_spec::transfer
