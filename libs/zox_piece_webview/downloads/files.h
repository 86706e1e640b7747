#pragma once
// Where downloads go: the downloads folder, safe names inside it, and the
// temporary file a download is written to before it takes its place.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zox_piece_webview::browsing {

// The XDG download folder ($XDG_DOWNLOAD_DIR, else the user-dirs.dirs entry),
// else "Downloads" under $HOME; none without a home.
std::optional<std::filesystem::path> downloads_dir();

// The last path part of a suggested name with the characters a file name must
// not hold removed; `fallback` when nothing is left. The result never names a
// folder or a parent.
std::string sanitize_file_name(std::string_view name, std::string_view fallback);

// The first of "name", "stem (2).ext", "stem (3).ext" … under dir that does not exist.
std::filesystem::path unused_path(const std::filesystem::path &dir, std::string_view name);

// Where a page's suggested name is saved in the downloads folder: cleaned,
// never outside it, never over a file already there.
std::optional<std::filesystem::path> download_destination(std::string_view suggested);

// A Content-Disposition value that asks for a download.
bool is_attachment(std::string_view content_disposition);

// What becomes of a response the view receives.
enum class ResponsePolicy : std::uint8_t { Cancel = 0, Allow = 1, Download = 2, LocalResource = 3 };
ResponsePolicy response_policy(bool downloads_enabled, bool can_show, std::string_view content_disposition,
                               std::string_view url, bool has_provider);
// The name a local resource downloads as: its address's last path part.
std::string local_resource_name(std::string_view url);

// A download is written to a new file made beside the chosen path, so a
// failure never touches a file it did not make; on success that file is
// renamed over the chosen path.
class PartialFile {
public:
    static std::expected<PartialFile, std::string> beside(const std::filesystem::path &destination);
    PartialFile(PartialFile &&other) noexcept;
    PartialFile &operator=(PartialFile &&other) noexcept;
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;
    // Removes the temporary file unless it was committed.
    ~PartialFile();

    const std::filesystem::path &path() const { return temp_; }
    const std::filesystem::path &destination() const { return destination_; }
    std::expected<void, std::string> write(std::string_view bytes);
    // Renames the temporary file over the destination.
    std::expected<void, std::string> commit();
    // Deletes the temporary file only.
    void discard();

private:
    PartialFile(std::filesystem::path temp, std::filesystem::path destination);
    std::filesystem::path temp_;
    std::filesystem::path destination_;
    bool live_ = false;
};

} // namespace zox_piece_webview::browsing
