/*
 * has(), data() and replace() each open an Enter guard, which counts the call and raises a flag if
 * another call is still running. Tests fill and inspect the public fields directly, which bypasses
 * the guard and leaves the count alone.
 */
#pragma once
// An in-memory pasteboard for the tests: keeps what it accepts, refuses the
// types it is told to, counts its calls, and notices overlapping use.
#include "zox_part_clipboard/pasteboard/pasteboard.h"

#include <atomic>
#include <map>
#include <set>
#include <stdexcept>

namespace clipboard_testing {

using namespace zox_part_clipboard;

class MemoryPasteboard final : public Pasteboard {
public:
    std::map<std::string, Data, std::less<>> items;
    std::set<std::string, std::less<>> refused;
    // A plain int, because calls are expected to come one at a time under the pasteboard lock; the
    // two atomics below detect when they do not.
    int calls = 0;
    std::atomic<int> inside = 0;
    std::atomic<bool> overlapped = false;

    bool has(std::string_view type) override {
        Enter enter(*this);
        return items.find(type) != items.end();
    }

    std::optional<Data> data(std::string_view type) override {
        Enter enter(*this);
        auto it = items.find(type);
        if (it == items.end())
            return std::nullopt;
        return it->second;
    }

    std::vector<bool> replace(std::span<const PasteboardItem> offered) override {
        Enter enter(*this);
        std::vector<bool> accepted;
        // Built aside so that refusing every item leaves the old content in place. If a type is
        // offered twice, the later data wins.
        std::map<std::string, Data, std::less<>> next;
        for (const auto &item : offered) {
            bool ok = !refused.contains(item.type);
            accepted.push_back(ok);
            if (ok)
                next[item.type] = item.data;
        }
        if (!next.empty())
            items = std::move(next);
        return accepted;
    }

private:
    struct Enter {
        MemoryPasteboard &board;
        explicit Enter(MemoryPasteboard &b) : board(b) {
            // fetch_add returns the count before this call, so anything but 0 means another call
            // is still inside. The flag stays set once raised.
            if (board.inside.fetch_add(1) != 0)
                board.overlapped = true;
            ++board.calls;
        }
        ~Enter() { board.inside.fetch_sub(1); }
    };
};

inline Data bytes(std::string_view text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

inline std::string text_of(const Data &data) {
    return std::string(data->begin(), data->end());
}

} // namespace clipboard_testing
