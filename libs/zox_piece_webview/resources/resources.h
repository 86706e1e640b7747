#pragma once
// The "zox-resource" scheme: providers serve local bytes under
// "zox-resource://p<number>/"; one response function validates every request
// and normalises the provider's answer (status, headers, byte ranges).
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_piece_webview::resources {

struct ResourceRequest {
    std::string path; // percent-decoded, below the provider's base, no leading "/"
    std::optional<std::string> query;
    std::string method; // "GET" or "HEAD"
};

using Bytes = std::shared_ptr<const std::string>;

// A body produced lazily, one window at a time.
struct Reader {
    std::function<std::expected<std::string, std::string>(std::uint64_t start, std::uint64_t end)> read;
    std::uint64_t length = 0;
    std::uint64_t limit = 0; // the most bytes one response may read
};

struct ResourceResponse {
    std::uint16_t status = 200;
    std::string mime;
    std::vector<std::pair<std::string, std::string>> headers;
    Bytes body;
    std::optional<Reader> reader;

    static ResourceResponse error(std::uint16_t status);
    static ResourceResponse not_found() { return error(404); }
    std::string_view body_view() const { return body ? std::string_view(*body) : std::string_view{}; }
    // The first value of the header, compared without ASCII case.
    std::optional<std::string> header(std::string_view name) const;
};

// Runs on the background readers: must be thread-safe.
using Handler = std::function<ResourceResponse(const ResourceRequest &)>;

struct Provider;

class ResourceProvider {
public:
    static ResourceProvider make(Handler handler);
    std::uint64_t number() const;
    std::string base_url() const;
    // Each "/"-separated piece percent-encoded except ASCII letters and digits.
    std::string url(std::string_view path) const;

private:
    explicit ResourceProvider(std::shared_ptr<Provider> provider) : provider_(std::move(provider)) {}
    std::shared_ptr<Provider> provider_;
};

ResourceResponse respond(std::uint64_t provider, std::string_view url, std::string_view method,
                         std::string_view range);

std::string_view mime_for_path(std::string_view path);

// A response as a host program reads it: NUL-terminated copies of the MIME
// type and of the headers ("name: value\r\n" each); a text that holds a NUL
// becomes empty.
struct WireResponse {
    std::uint16_t status = 0;
    std::string mime;
    std::string headers;
    ResourceResponse response;
};
WireResponse wire(ResourceResponse response);
bool text_is_utf8(std::string_view text);

// Hands a job to the four background reader threads.
void background(std::function<void()> job);

// Serves the regular files beneath the folder; a directory, a missing file or
// a path that leaves the folder (by ".." or a symlink) is 404.
Handler folder_handler(std::filesystem::path root);

// The one-document provider of inline HTML: "document" with a matching query token.
class InlineDocument {
public:
    InlineDocument();
    void set(std::optional<std::string> token, std::string bytes) const;
    const ResourceProvider &provider() const { return provider_; }

private:
    struct Store;
    std::shared_ptr<Store> store_;
    ResourceProvider provider_;
};

} // namespace zox_piece_webview::resources
