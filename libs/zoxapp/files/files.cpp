/*
 * Assembles the page's chunked streams and keeps the registry of open and recent files. receive
 * picks the transfer by the chunk's method and pushes the chunk into it. A complete save stays
 * there until it is taken, while a complete recovery is taken at once, checked and stored through
 * the instance. Document ids come from attach, which also puts the location at the head of the
 * recent list.
 */
#include "zoxapp/files/files.h"

#include "zox_process/text/utf8.h"

#include <algorithm>

namespace zoxapp::files {

bool Transfer::push(const zox_piece_webview::channel::WebChunk &chunk, std::size_t limit) {
    const bool fresh = chunk.offset == 0;
    // Data and the end never share a chunk: 4 and 3 bytes come at offsets 0 and 4, then an empty
    // end chunk at 7. An empty text is a single empty end chunk at 0.
    const bool shape = chunk.data.empty() == chunk.end;
    bool ok = shape;
    if (ok && !fresh)
        ok = !complete && chunk.stream == stream && chunk.offset == bytes.size();
    // The first test keeps the subtraction from wrapping below zero; with a limit of 10, a chunk
    // at offset 8 may carry 2 bytes.
    if (ok)
        ok = chunk.offset <= limit && chunk.data.size() <= limit - chunk.offset;
    // With the bytes gone, the rest of the refused stream fails too, since its offsets are not 0;
    // only a new start is accepted.
    if (!ok) {
        bytes.clear();
        stream = 0;
        complete = false;
        return false;
    }
    if (fresh) {
        if (complete)
            spoiled = true;
        bytes.clear();
        stream = chunk.stream;
    }
    bytes.append(reinterpret_cast<const char *>(chunk.data.data()), chunk.data.size());
    complete = chunk.end;
    return true;
}

Transfer Transfer::take() {
    // The result carries the `spoiled` mark out with the text, so the taker can still see it after
    // the reset.
    Transfer out = std::move(*this);
    *this = Transfer{};
    return out;
}

void Files::remember(const FileUrl &location) {
    if (!location.file_name())
        return;
    // Erasing first moves a known location to the front instead of listing it twice: A, B, C
    // becomes C, A, B when C is remembered.
    std::erase(recent_list, location);
    recent_list.insert(recent_list.begin(), location);
    if (recent_list.size() > kRecentLimit)
        recent_list.erase(recent_list.begin() + kRecentLimit, recent_list.end());
}

std::uint64_t Files::attach(FileUrl location, const Fingerprint &loaded) {
    // Must run before `location` is moved into the entry. Ids start at 1, and a location that is
    // already open gets a further id, as no search is made here.
    remember(location);
    const std::uint64_t id = ++last_id;
    entries.insert_or_assign(id, Entry{std::move(location), loaded});
    return id;
}

std::vector<std::string> Files::recent() const {
    std::vector<std::string> out;
    out.reserve(recent_list.size());
    for (const auto &url : recent_list)
        out.push_back(url.text());
    return out;
}

std::optional<std::uint64_t> Files::find(const FileUrl &location) const {
    for (const auto &[id, entry] : entries)
        if (entry.location.text() == location.text())
            return id;
    return std::nullopt;
}

std::expected<void, std::string> receive(Files &files, const zox_piece_webview::channel::WebChunk &chunk) {
    const bool is_save = chunk.method == "save";
    if (!is_save && chunk.method != "recovery")
        return std::unexpected(std::string("Invalid"));
    Transfer &transfer = is_save ? files.save : files.recovery;
    if (!transfer.push(chunk, is_save ? kSaveLimit : kRecoveryLimit))
        return std::unexpected(std::string("Invalid"));
    if (is_save || !transfer.complete)
        return {};
    // Taken before the check, so the transfer is empty for the next stream even when this text is
    // refused.
    std::string text = transfer.take().bytes;
    if (!zox_process::utf8::is_valid(text))
        return std::unexpected(std::string("Invalid"));
    // Noted now because the text is moved away in the call to store.
    const bool empty = text.empty();
    // An empty one is nothing unsaved: not being able to say so loses nothing.
    if ((!files.instance || !files.instance->store(std::move(text))) && !empty)
        return std::unexpected(std::string("Recovery"));
    return {};
}

} // namespace zoxapp::files
