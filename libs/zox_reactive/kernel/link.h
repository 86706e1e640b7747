#pragma once
// A dependency edge "observer read source", threaded on two intrusive lists:
// the observer's sources and the source's observers. Links live in a pool and
// are recycled, so re-recording dependencies on every run allocates nothing.
#include "zox_reactive/kernel/node_key.h"

#include <cstdint>
#include <vector>

namespace zox_reactive {

inline constexpr std::uint32_t kNoLink = UINT32_MAX;

struct Link {
    NodeKey source;
    NodeKey observer;
    std::uint32_t prev_source = kNoLink; // neighbours in the observer's source list
    std::uint32_t next_source = kNoLink;
    std::uint32_t prev_observer = kNoLink; // neighbours in the source's observer list
    std::uint32_t next_observer = kNoLink;
};

// Head and tail of one intrusive list of links.
struct LinkList {
    std::uint32_t head = kNoLink;
    std::uint32_t tail = kNoLink;
    bool empty() const { return head == kNoLink; }
};

class LinkPool {
public:
    std::uint32_t allocate(NodeKey source, NodeKey observer) {
        std::uint32_t i;
        if (free_ != kNoLink) {
            i = free_;
            free_ = links_[i].next_source;
            links_[i] = Link{source, observer};
        } else {
            i = std::uint32_t(links_.size());
            links_.push_back(Link{source, observer});
        }
        return i;
    }
    void release(std::uint32_t i) {
        links_[i] = Link{};
        links_[i].next_source = free_;
        free_ = i;
    }
    Link &operator[](std::uint32_t i) { return links_[i]; }
    const Link &operator[](std::uint32_t i) const { return links_[i]; }

private:
    std::vector<Link> links_;
    std::uint32_t free_ = kNoLink;
};

} // namespace zox_reactive
