#pragma once
// The future of a blocking job. In the pool form the job runs on a worker and
// delivers through a one-shot slot; dropping the future before the job starts
// cancels it. In the inline form the job runs on the first poll.
#include "zox_async/blocking/blocking_error.h"
#include "zox_async/future/future.h"
#include "zox_async/oneshot/oneshot.h"

#include <atomic>
#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace zox_async {

namespace detail {

// Writes what a job panicked with to the log: the caller sees only Panicked.
void log_panicked(const char *what);

// Runs the job, turning any panic into Panicked; the payload goes to the log.
template <class T, class F> std::expected<T, BlockingError> run_caught(F &job) {
    try {
        if constexpr (std::is_void_v<T>) {
            job();
            return {};
        } else {
            return job();
        }
    } catch (const std::exception &e) {
        log_panicked(e.what());
        return std::unexpected(BlockingError::Panicked);
    } catch (...) {
        log_panicked("a payload that is no exception");
        return std::unexpected(BlockingError::Panicked);
    }
}

} // namespace detail

template <class T> class Blocking final : public Future<std::expected<T, BlockingError>> {
public:
    using Result = std::expected<T, BlockingError>;
    using InlineJob = std::move_only_function<T()>;

    // Pool form.
    Blocking(Oneshot<Result> result, std::shared_ptr<std::atomic<bool>> cancel)
        : result_(std::move(result)), cancel_(std::move(cancel)) {}
    // Inline form: nothing runs until the first poll.
    explicit Blocking(InlineJob job) : job_(std::move(job)) {}

    Blocking(Blocking &&) noexcept = default;
    Blocking &operator=(Blocking &&other) noexcept {
        if (this != &other) {
            cancel();
            result_ = std::move(other.result_);
            cancel_ = std::move(other.cancel_);
            job_ = std::move(other.job_);
        }
        return *this;
    }
    ~Blocking() override { cancel(); }

    Poll<Result> poll(Context &cx) override {
        if (result_) {
            auto polled = result_->poll(cx);
            if (polled.is_pending())
                return Poll<Result>::pending();
            auto delivered = polled.take();
            if (!delivered) // the job was dropped unrun, or the result already taken
                return Poll<Result>::ready(std::unexpected(BlockingError::Closed));
            return Poll<Result>::ready(std::move(*delivered));
        }
        if (!job_)
            return Poll<Result>::ready(std::unexpected(BlockingError::Closed));
        InlineJob job = std::move(*job_);
        job_.reset();
        // Caught here too: a panic on the polling thread must surface as
        // Panicked exactly as it does on a worker.
        return Poll<Result>::ready(detail::run_caught<T>(job));
    }

private:
    void cancel() {
        if (cancel_)
            cancel_->store(true);
    }

    std::optional<Oneshot<Result>> result_;     // pool form
    std::shared_ptr<std::atomic<bool>> cancel_; // pool form
    std::optional<InlineJob> job_;              // inline form, until taken
};

} // namespace zox_async
