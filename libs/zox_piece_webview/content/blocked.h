#pragma once
// Blocked-load reports: the native side pushes them, one main-thread task takes
// them in batches. Shared under one lock; a closed sink ends the waiting task.
#include "zox_async/future/future.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview::content {

enum class ResourceKind : std::uint8_t {
    Document,
    Subdocument,
    Script,
    Stylesheet,
    Image,
    Font,
    Media,
    Xhr,
    Fetch,
    WebSocket,
    Ping,
    Object,
    Other,
    Unknown
};
std::string_view kind_name(ResourceKind kind);
std::optional<ResourceKind> kind_from_name(std::string_view name);

struct BlockedLoad {
    std::string url;
    std::string page_url;
    ResourceKind kind = ResourceKind::Unknown;
    friend bool operator==(const BlockedLoad &, const BlockedLoad &) = default;
};

std::string to_json(const std::vector<BlockedLoad> &loads);
// A JSON list of loads, else one load; nothing when neither reads.
std::optional<std::vector<BlockedLoad>> parse_blocked(std::string_view text);

class BlockedSink {
public:
    // Beyond this many waiting reports the newest are counted and dropped.
    static constexpr std::size_t kLimit = 2000;

    BlockedSink();
    void push(BlockedLoad load) const;
    void extend(std::vector<BlockedLoad> loads) const;
    void close() const;
    // Reports dropped since the last take.
    std::uint64_t dropped() const;

    // Ready with everything pending, or with nothing once the sink is closed.
    class Take final : public zox_async::Future<std::optional<std::vector<BlockedLoad>>> {
    public:
        explicit Take(std::shared_ptr<struct SinkState> s) : s_(std::move(s)) {}
        zox_async::Poll<std::optional<std::vector<BlockedLoad>>> poll(zox_async::Context &cx) override;

    private:
        std::shared_ptr<struct SinkState> s_;
    };
    Take take_or_wait() const;
    friend bool operator==(const BlockedSink &a, const BlockedSink &b) { return a.s_ == b.s_; }

private:
    std::shared_ptr<struct SinkState> s_;
};

} // namespace zox_piece_webview::content
