#pragma once
// What the clipboard needs of the system pasteboard. The backend supplies the
// native one; every call is made under the pasteboard lock.
#include "zox_part_clipboard/content/representation.h"

#include "zox_async/future/future.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zox_part_clipboard {

// Data to be kept under one pasteboard type.
struct PasteboardItem {
    std::string type;
    Data data;
};

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual bool has(std::string_view type) = 0;
    // The data kept under `type`, or nothing.
    virtual std::optional<Data> data(std::string_view type) = 0;

    // For a type `has` answers but `data` cannot give at once (another
    // program holds it): a future of the data, none when it did not come.
    // Called under the lock, so it may only start the fetch, never wait for
    // it. The data may stop one byte past the read limit, which is enough
    // to tell it is too large.
    using Fetch = zox_async::BoxFuture<std::optional<Data>>;
    virtual std::optional<Fetch> fetch(std::string_view) { return std::nullopt; }

    // Replaces the whole content in one step with those items the pasteboard
    // accepts, and tells per item whether it was accepted. When it accepts none,
    // what it held before must stay: a failed copy may not cost the user the
    // content they had.
    virtual std::vector<bool> replace(std::span<const PasteboardItem> items) = 0;
};

} // namespace zox_part_clipboard
