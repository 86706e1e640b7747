#pragma once
// A dependency edge "observer read source", threaded on two intrusive lists:
// the observer's sources (in read order) and the source's observers. A run keeps
// the links it reads again and stamps them; only the ones it stopped reading go.
// Links live in a pool and are recycled, so a run allocates nothing.
#include <cstdint>
#include <vector>

namespace zox_reactive::kernel {

inline constexpr std::uint32_t kNoLink = UINT32_MAX;

struct Link {
    std::uint32_t source = 0; // node indices: a link dies with either end
    std::uint32_t observer = 0;
    std::uint32_t prev_source = kNoLink; // neighbours in the observer's source list
    std::uint32_t next_source = kNoLink;
    std::uint32_t prev_observer = kNoLink; // neighbours in the source's observer list
    std::uint32_t next_observer = kNoLink;
    std::uint64_t stamp = 0; // the observer's run that last read it
};

// Head and tail of one intrusive list of links.
struct LinkList {
    std::uint32_t head = kNoLink;
    std::uint32_t tail = kNoLink;
    bool empty() const { return head == kNoLink; }
};

class LinkPool {
public:
    std::uint32_t allocate() {
        if (free_ != kNoLink) {
            std::uint32_t i = free_;
            free_ = links_[i].next_source;
            return i;
        }
        links_.emplace_back();
        return std::uint32_t(links_.size() - 1);
    }
    void release(std::uint32_t i) {
        links_[i].next_source = free_;
        free_ = i;
    }
    Link &operator[](std::uint32_t i) { return links_[i]; }
    const Link &operator[](std::uint32_t i) const { return links_[i]; }
    // The store, for a walk that makes no link: it stays where it is meanwhile.
    Link *data() { return links_.data(); }

private:
    std::vector<Link> links_;
    std::uint32_t free_ = kNoLink;
};

} // namespace zox_reactive::kernel
