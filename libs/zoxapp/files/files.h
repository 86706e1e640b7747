#pragma once
// The editor's document registry: the files the page has open, the recent
// list, and the byte streams the page sends before it asks for their use.
#include "zoxapp/files/fingerprint.h"
#include "zoxapp/files/recovery.h"

#include "zox_piece_webview/channel/protocol.h"
#include "zox_pieces/dialogs/file_url.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zoxapp::files {

using zox_pieces::dialogs::FileUrl;
// A file's text as read, with its fingerprint: both made off the main thread.
struct ReadText {
    std::string bytes;
    Fingerprint loaded;
};

inline constexpr std::size_t kRecentLimit = 10;
inline constexpr std::size_t kSaveLimit = 33'554'432;
inline constexpr std::size_t kRecoveryLimit = 262'144;

// One page stream as it arrives: chunks in order from the stream that started it.
struct Transfer {
    std::string bytes;
    std::uint64_t stream = 0;
    bool complete = false;
    // A new stream began over a complete text nobody took: the request that
    // was meant for that text must not write the newer one in its place.
    bool spoiled = false;

    // False for a refused chunk, which empties the transfer.
    bool push(const zox_piece_webview::channel::WebChunk &chunk, std::size_t limit);
    // Leaves the transfer empty and unspoiled.
    Transfer take();
};

struct Entry {
    FileUrl location;
    Fingerprint loaded; // what the file held when last read or written
};

class Files {
public:
    std::vector<FileUrl> recent_list;
    Transfer save;
    Transfer recovery;
    // Where a complete recovery is kept: the editor's own entry, which
    // outlives a reload of the page.
    std::shared_ptr<RecoveryInstance> instance;
    std::map<std::uint64_t, Entry> entries;
    std::uint64_t last_id = 0;
    // Files handed over while the page still loads are read meanwhile: the
    // paths whose read runs, and the texts read, until their open takes them.
    std::set<std::string> reading_ahead;
    std::map<std::string, ReadText> read_ahead;

    void remember(const FileUrl &location);
    std::uint64_t attach(FileUrl location, const Fingerprint &loaded);
    std::vector<std::string> recent() const;
    // The id of an open document at exactly this location.
    std::optional<std::uint64_t> find(const FileUrl &location) const;
};

using SharedFiles = std::shared_ptr<Files>;

// A chunk of a page stream: "save" waits for its request, a complete
// "recovery" is stored at once as the instance's entry. The error is the word
// the page is answered.
std::expected<void, std::string> receive(Files &files, const zox_piece_webview::channel::WebChunk &chunk);

inline constexpr std::string_view kSettingsKey = "editor.settings.v1";
inline constexpr std::string_view kRecoveryKey = "editor.recovery.v1";

} // namespace zoxapp::files
