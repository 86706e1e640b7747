#pragma once
// A dependency edge "observer read source", threaded on two intrusive lists:
// the observer's sources (in read order) and the source's observers. A run keeps
// the links it reads again and stamps them; only the ones it stopped reading go.
// Links live in a pool and are recycled, so a run allocates nothing.
#include "zox_reactive/kernel/slots.h"
#include "zox_reactive/key.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zox_reactive::kernel {

// A link's slot in the pool, of its own type so that it is never taken for a node's.
enum class LinkIndex : std::uint32_t {};

inline constexpr LinkIndex kNoLink{UINT32_MAX};

struct Link {
    NodeIndex source{}; // a link dies with either end
    NodeIndex observer{};
    LinkIndex prev_source = kNoLink; // neighbours in the observer's source list
    LinkIndex next_source = kNoLink;
    LinkIndex prev_observer = kNoLink; // neighbours in the source's observer list
    LinkIndex next_observer = kNoLink;
    std::uint64_t stamp = 0; // the observer's run that last read it
};

// Head and tail of one intrusive list of links.
struct LinkList {
    LinkIndex head = kNoLink;
    LinkIndex tail = kNoLink;
    bool empty() const { return head == kNoLink; }
};

class LinkPool {
public:
    LinkIndex allocate() {
        if (free_ != kNoLink) {
            LinkIndex i = free_;
            free_ = (*this)[i].next_source;
            return i;
        }
        links_.emplace_back();
        return LinkIndex(links_.size() - 1);
    }
    void release(LinkIndex i) {
        (*this)[i].next_source = free_;
        free_ = i;
    }
    Link &operator[](LinkIndex i) { return links_[std::to_underlying(i)]; }
    const Link &operator[](LinkIndex i) const { return links_[std::to_underlying(i)]; }
    // The store, for a walk that makes no link: it stays where it is meanwhile.
    Slots<Link, LinkIndex> data() { return Slots<Link, LinkIndex>(links_.data()); }

private:
    std::vector<Link> links_;
    LinkIndex free_ = kNoLink;
};

} // namespace zox_reactive::kernel
