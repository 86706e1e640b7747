/*
 * Moves clipboard content in several formats between callers and the general pasteboard. A read
 * goes through the requested types in order and answers either with a finished future or with one
 * that waits for a fetch. A write validates everything first, replaces the pasteboard content in
 * one call and reports which types were accepted. The pasteboard work of both happens during the
 * call itself, not when the future is polled.
 */
#include "zox_part_clipboard/clipboard/transfer.h"

#include "zox_part_clipboard/content/limits.h"
#include "zox_part_clipboard/content/mime.h"
#include "zox_part_clipboard/detail/ready_future.h"
#include "zox_part_clipboard/pasteboard/general_pasteboard.h"

#include <algorithm>

namespace zox_part_clipboard {
namespace {

// Applies the size limit to data coming in; exactly kMaxDataBytes still passes. Null data is not
// measured and goes on into the representation.
ReadResult checked(std::string_view mime, const Data &data) {
    if (data && data->size() > kMaxDataBytes)
        return std::unexpected(Error::TooLarge);
    return std::optional<Representation>(Representation(mime, data));
}

// A representation another program holds, completed when its data arrives.
class Fetched final : public zox_async::Future<ReadResult> {
public:
    // Owns its copy of the type name, because the caller's list may be gone by the time the data
    // arrives.
    Fetched(std::string mime, Pasteboard::Fetch fetch) : mime_(std::move(mime)), fetch_(std::move(fetch)) {}

    zox_async::Poll<ReadResult> poll(zox_async::Context &cx) override {
        zox_async::Poll<std::optional<Data>> p = fetch_->poll(cx);
        if (p.is_pending())
            return zox_async::Poll<ReadResult>::pending();
        std::optional<Data> data = p.take();
        // The fetch finished but brought nothing. That is a successful read with no
        // representation, not an error.
        if (!data)
            return zox_async::Poll<ReadResult>::ready(std::optional<Representation>());
        return zox_async::Poll<ReadResult>::ready(checked(mime_, *data));
    }

private:
    std::string mime_;
    Pasteboard::Fetch fetch_;
};

zox_async::BoxFuture<ReadResult> read_now(const std::vector<std::string> &mime_types) {
    // The whole list is checked before the pasteboard is touched, so one bad name fails the read
    // even if an earlier type is present.
    if (mime_types.empty() || !std::all_of(mime_types.begin(), mime_types.end(),
                                           [](const std::string &m) { return valid_mime(m); }))
        return detail::ready(ReadResult(std::unexpected(Error::InvalidData)));
    // Stays Unavailable only if there is no pasteboard; with one, the result becomes "nothing
    // found" before the search starts.
    ReadResult result = std::unexpected(Error::Unavailable);
    zox_async::BoxFuture<ReadResult> pending;
    detail::with_pasteboard([&](Pasteboard *pasteboard) {
        if (!pasteboard)
            return;
        result = std::optional<Representation>();
        for (const std::string &mime : mime_types) {
            std::string_view type = pasteboard_type(mime);
            if (auto data = pasteboard->data(type)) {
                // The first type with data ends the search, even if it is too large; a smaller
                // form later in the list is not tried.
                result = checked(mime, *data);
                return;
            }
            if (!pasteboard->has(type))
                continue;
            // Reached when the type is listed but its data is not at hand. If no fetch can be
            // started, the search moves on to the next type.
            if (auto fetch = pasteboard->fetch(type)) {
                pending = std::make_unique<Fetched>(mime, std::move(*fetch));
                return;
            }
        }
    });
    if (pending)
        return pending;
    return detail::ready(std::move(result));
}

WriteResult write_now(const Content &content) {
    // Must come before replace, so that invalid content never displaces what the pasteboard holds.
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
        // Items were built in the order of the representations, so index i means the same entry in
        // both. With three types and answers true, false, true, the first and third are reported.
        for (std::size_t i = 0; i < items.size() && i < accepted.size(); ++i) {
            if (accepted[i])
                written.push_back(content.representations[i].mime);
        }
    });
    // A missing pasteboard and one that accepted nothing give the same error; a partial acceptance
    // counts as success.
    if (!available || written.empty())
        return std::unexpected(Error::Unavailable);
    return written;
}

} // namespace

zox_async::BoxFuture<ReadResult> read(const std::vector<std::string> &mime_types) {
    return read_now(mime_types);
}

zox_async::BoxFuture<WriteResult> write(Content content) {
    return detail::ready(write_now(content));
}

} // namespace zox_part_clipboard
