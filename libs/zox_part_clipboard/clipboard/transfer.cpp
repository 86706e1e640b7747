#include "zox_part_clipboard/clipboard/transfer.h"

#include "zox_part_clipboard/content/limits.h"
#include "zox_part_clipboard/content/mime.h"
#include "zox_part_clipboard/detail/ready_future.h"
#include "zox_part_clipboard/pasteboard/general_pasteboard.h"

#include <algorithm>

namespace zox_part_clipboard {
namespace {

ReadResult read_now(const std::vector<std::string> &mime_types) {
    if (mime_types.empty() || !std::all_of(mime_types.begin(), mime_types.end(),
                                           [](const std::string &m) { return valid_mime(m); }))
        return std::unexpected(Error::InvalidData);
    ReadResult result = std::unexpected(Error::Unavailable);
    detail::with_pasteboard([&](Pasteboard *pasteboard) {
        if (!pasteboard)
            return;
        result = std::optional<Representation>();
        for (const std::string &mime : mime_types) {
            auto data = pasteboard->data(pasteboard_type(mime));
            if (!data)
                continue;
            if (*data && (*data)->size() > kMaxDataBytes)
                result = std::unexpected(Error::TooLarge);
            else
                result = std::optional<Representation>(Representation(mime, *data));
            return;
        }
    });
    return result;
}

WriteResult write_now(const Content &content) {
    if (auto valid = content.validate(); !valid)
        return std::unexpected(valid.error());
    std::vector<PasteboardItem> items;
    items.reserve(content.representations.size());
    for (const Representation &rep : content.representations)
        items.push_back({std::string(pasteboard_type(rep.mime)), rep.data});

    std::vector<std::string> written;
    bool available = false;
    detail::with_pasteboard([&](Pasteboard *pasteboard) {
        if (!pasteboard)
            return;
        available = true;
        std::vector<bool> accepted = pasteboard->replace(items);
        for (std::size_t i = 0; i < items.size() && i < accepted.size(); ++i) {
            if (accepted[i])
                written.push_back(content.representations[i].mime);
        }
    });
    if (!available || written.empty())
        return std::unexpected(Error::Unavailable);
    return written;
}

} // namespace

zox_async::BoxFuture<ReadResult> read(const std::vector<std::string> &mime_types) {
    return detail::ready(read_now(mime_types));
}

zox_async::BoxFuture<WriteResult> write(Content content) {
    return detail::ready(write_now(content));
}

} // namespace zox_part_clipboard
