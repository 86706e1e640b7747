#pragma once
// The drive backend of this program: each operation becomes one automation
// step executed on the main thread, retried while its condition may still come true.
#include "zox_core/conformance/drive.h"

#include "zox_async/coro/async.h"
#include "zox_script_protocol/reply/reply.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zox_script::conformance {

using ShotList = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
using UnreadList = std::vector<std::string>;

class Engine final : public zox_core::conformance::DriveBackend {
public:
    Engine(std::shared_ptr<ShotList> shots, std::shared_ptr<UnreadList> native_unread)
        : shots_(std::move(shots)), native_unread_(std::move(native_unread)) {}
    zox_core::conformance::DriveFuture run(zox_core::conformance::DriveOp op) override;

private:
    std::shared_ptr<ShotList> shots_;
    std::shared_ptr<UnreadList> native_unread_;
};

// One operation as one step, with retries for up to 5 s.
zox_async::Async<std::expected<void, std::string>> run_step(zox_core::conformance::DriveOp op,
                                                            std::shared_ptr<ShotList> shots,
                                                            std::shared_ptr<UnreadList> native_unread);

// What a successful step leaves for the report: the shot's PNG bytes, or the
// native properties an assertion could not read. A capture that is not Base64
// is an error rather than an empty shot.
std::expected<void, std::string> record_success(const zox_core::conformance::DriveOp &op,
                                                const zox_script_protocol::Reply &reply, ShotList &shots,
                                                UnreadList &native_unread);

// Seconds as a millisecond count: the fraction dropped, negative or not a number 0, too large the largest.
std::uint32_t millis_of(double secs);

} // namespace zox_script::conformance
