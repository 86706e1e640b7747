#pragma once
// A store's start, reached by its own kind of index only: a walk that keeps the
// start in a register cannot index nodes by a link's slot or the other way.
#include <utility>

namespace zox_reactive::kernel {

template <class T, class Index> class Slots {
public:
    explicit Slots(T *base) : base_(base) {}
    T &operator[](Index i) const { return base_[std::to_underlying(i)]; }

private:
    T *base_;
};

} // namespace zox_reactive::kernel
