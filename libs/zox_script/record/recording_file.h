#pragma once
// The file a recording is published to: written whole at first and whenever
// it is not as last left, otherwise from the first byte that changed, so an
// action costs what it changed rather than the whole recording.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace zox_script::record {

class RecordingFile {
public:
    explicit RecordingFile(std::filesystem::path path);

    // Brings the file to `text`, of which the bytes before `changed_from` are
    // those the last write left. False when the file could not be written.
    bool write(std::string_view text, std::size_t changed_from);

private:
    bool write_tail(std::string_view text, std::size_t from);
    bool write_whole(std::string_view text);

    struct Mark {
        dev_t device;
        ino_t inode;
        std::size_t size;
    };
    std::filesystem::path path_;
    // The file the last write left; unknown after a failure, so the next write is whole.
    std::optional<Mark> written_;
};

// The whole file or nothing: written beside the target, then renamed over it,
// so a crash mid-write never leaves half a file.
bool replace_file(const std::filesystem::path &path, std::string_view text);

} // namespace zox_script::record
