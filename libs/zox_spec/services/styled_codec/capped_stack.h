#pragma once
// A style stack for the readers: its bottom entries stay, and nesting past a
// fixed depth is only counted, so hostile input cannot grow it without bound.
#include <cstddef>
#include <utility>
#include <vector>

namespace zox_spec::styled_codec {

template <typename T> class CappedStack {
public:
    CappedStack(std::size_t floor, std::size_t cap) : floor_(floor), cap_(cap) {}

    // Past the cap the push is only counted; the matching pop then undoes nothing.
    void push(T value) {
        if (items_.size() < cap_)
            items_.push_back(std::move(value));
        else
            ++overflow_;
    }
    void pop() {
        if (overflow_ > 0)
            --overflow_;
        else if (items_.size() > floor_)
            items_.pop_back();
    }

    bool empty() const { return items_.empty(); }
    // The nesting depth, counted pushes included.
    std::size_t depth() const { return items_.size() + overflow_; }
    T &top() { return items_.back(); }
    const T &top() const { return items_.back(); }

private:
    std::vector<T> items_;
    std::size_t floor_;
    std::size_t cap_;
    std::size_t overflow_ = 0;
};

} // namespace zox_spec::styled_codec
