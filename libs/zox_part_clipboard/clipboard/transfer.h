#pragma once
// Multi-format clipboard content keyed by MIME type. Writes complete at once;
// a read completes at once unless another program holds the data, which then
// arrives later.
#include "zox_async/future/future.h"
#include "zox_part_clipboard/content/content.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace zox_part_clipboard {

using ReadResult = std::expected<std::optional<Representation>, Error>;
using WriteResult = std::expected<std::vector<std::string>, Error>;

// The first of `mime_types` (most preferred first) that the pasteboard holds;
// nothing when it holds none of them.
zox_async::BoxFuture<ReadResult> read(const std::vector<std::string> &mime_types);

// Puts the content on the pasteboard in place of what it held and gives the MIME
// types the pasteboard accepted, in order. Content that fails validation, or that
// the pasteboard refuses entirely, leaves the pasteboard as it was.
zox_async::BoxFuture<WriteResult> write(Content content);

} // namespace zox_part_clipboard
