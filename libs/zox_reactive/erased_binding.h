#pragma once
// ErasedBinding<T>: the object form of a two-way binding, with the preview
// protocol of controls that write while the user drags or types.
#include "zox_reactive/signal.h"

#include <source_location>
#include <utility>

namespace zox_reactive {

template <class T> class ErasedBinding {
public:
    virtual ~ErasedBinding() = default;
    // Tracked read.
    virtual T erased_read() const = 0;
    // Untracked read.
    virtual T erased_peek() const = 0;
    virtual void erased_write(T value) const = 0;
    virtual void erased_write_preview(T value) const = 0;
    virtual void erased_write_commit(T value) const = 0;
    // Drops a value that will not be written.
    virtual void erased_write_teardown(T value) const = 0;
    virtual void erased_end_preview() const = 0;
};

// A signal as an erased binding: every write form is a plain set (a preview is
// a real write), a teardown drops its value, ending a preview does nothing.
template <class T> class SignalBinding final : public ErasedBinding<T> {
public:
    explicit SignalBinding(Signal<T> signal, std::source_location site = std::source_location::current())
        : signal_(signal), site_(site) {}

    T erased_read() const override { return signal_.get(); }
    T erased_peek() const override { return signal_.get_untracked(); }
    void erased_write(T value) const override { signal_.set(std::move(value), site_); }
    void erased_write_preview(T value) const override { signal_.set(std::move(value), site_); }
    void erased_write_commit(T value) const override { signal_.set(std::move(value), site_); }
    void erased_write_teardown(T) const override {}
    void erased_end_preview() const override {}

    Signal<T> signal() const { return signal_; }

private:
    Signal<T> signal_;
    std::source_location site_;
};

} // namespace zox_reactive
