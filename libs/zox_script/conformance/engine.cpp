/*
 * Runs drive operations one at a time and gathers what they leave behind. Engine::run starts the
 * coroutine drive, which sleeps for a pause and sends the rest through run_step. run_step converts
 * the operation, executes it until it succeeds, fails for good or uses up its time, and passes a
 * good reply to record_success. Screenshots and unread property names collect in two lists shared
 * with the engine's creator.
 */
#include "zox_script/conformance/engine.h"

#include "zox_script/conformance/drive_steps.h"
#include "zox_script/exec/exec.h"
#include "zox_script/handoff/handoff.h"

#include "zox_core/present/task.h"

#include "zox_process/encoding/base64.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace zox_script::conformance {

namespace D = zox_core::conformance;

std::uint32_t millis_of(double secs) {
    double ms = secs * 1000.0;
    // NaN is tested by name because it fails ordinary comparisons. With the limit check below,
    // this keeps the cast within range, where it is defined: 0.25 s gives 250, and 0.0005 s gives
    // 0.
    if (std::isnan(ms) || ms <= 0)
        return 0;
    if (ms >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ms);
}

namespace {

// Returns the element id for the four assertions whose replies may list unread properties, and
// null for other operations. The pointer refers into op and is valid only as long as op is.
const std::string *element_of(const D::DriveOp &op) {
    if (auto o = op.get<D::DriveOp::AssertNative>())
        return &o->id;
    if (auto o = op.get<D::DriveOp::AssertFrame>())
        return &o->id;
    if (auto o = op.get<D::DriveOp::AssertDisplayed>())
        return &o->id;
    if (auto o = op.get<D::DriveOp::SamplePixel>())
        return &o->id;
    return nullptr;
}

} // namespace

std::expected<void, std::string> record_success(const D::DriveOp &op, const Reply &reply, ShotList &shots,
                                                UnreadList &native_unread) {
    if (auto shot = op.get<D::DriveOp::Shot>()) {
        // A reply without an image still counts as success; it just adds no shot.
        if (!reply.png_base64)
            return {};
        auto bytes = zox_process::base64::decode(*reply.png_base64);
        if (!bytes)
            return std::unexpected(std::string("capture is not valid Base64"));
        shots.emplace_back(shot->name, std::move(*bytes));
        return {};
    }
    const std::string *id = element_of(op);
    if (!id || !reply.data || !reply.data->is_object())
        return {};
    auto unread = reply.data->find("unread");
    if (unread == reply.data->end() || !unread->is_array())
        return {};
    // Each entry joins the element id and the property, such as "price text". Items that are not
    // strings are skipped.
    for (const auto &name : *unread)
        if (name.is_string())
            native_unread.push_back(*id + " " + name.get<std::string>());
    return {};
}

namespace {

zox_async::Async<D::DriveResult> drive(D::DriveOp op, std::shared_ptr<ShotList> shots,
                                       std::shared_ptr<UnreadList> native_unread) {
    if (auto pause = op.get<D::DriveOp::Pause>()) {
        co_await zox_core::present::sleep(millis_of(pause->secs));
        co_return D::DriveResult{};
    }
    std::optional<D::DriveOp> paired;
    auto native = [](const std::string &id, auto fill) {
        D::ExpectedNative expected;
        fill(expected);
        return D::DriveOp(D::DriveOp::AssertNative{id, std::move(expected)});
    };
    // The second check is built before op is moved into the first run_step, since o points into
    // op.
    if (auto o = op.get<D::DriveOp::AssertText>())
        paired = native(o->id, [&](D::ExpectedNative &e) { e.text = o->text; });
    else if (auto o = op.get<D::DriveOp::AssertValue>())
        paired = native(o->id, [&](D::ExpectedNative &e) { e.number = o->value; });
    else if (auto o = op.get<D::DriveOp::AssertOn>())
        paired = native(o->id, [&](D::ExpectedNative &e) { e.checked = o->on; });
    auto first = co_await run_step(std::move(op), shots, native_unread);
    if (!first)
        co_return std::unexpected(D::Fail{first.error()});
    if (paired) {
        // The snapshot agreed; the native control must agree too.
        auto second = co_await run_step(std::move(*paired), shots, native_unread);
        if (!second)
            co_return std::unexpected(D::Fail{second.error()});
    }
    co_return D::DriveResult{};
}

} // namespace

zox_async::Async<std::expected<void, std::string>> run_step(D::DriveOp op, std::shared_ptr<ShotList> shots,
                                                            std::shared_ptr<UnreadList> native_unread) {
    auto step = step_for(op);
    // step_for has already put the operation's label in this error, so it is passed on unchanged.
    if (!step)
        co_return std::unexpected(step.error());
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t waited = 0;
    constexpr std::uint32_t kBudget = 5000;
    // Taken once, before the loop, so that retries of this step all execute with the same
    // revision.
    const std::uint32_t revision = take_capture_revision();
    for (;;) {
        Reply reply = exec(*step, revision);
        if (reply.ok) {
            auto kept = record_success(op, reply, *shots, *native_unread);
            if (!kept)
                co_return std::unexpected(op_name(op) + ": " + kept.error());
            co_return std::expected<void, std::string>{};
        }
        std::string error = reply.error.value_or("failed");
        if (reply.retryable) {
            auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
            // The larger of clock time and summed pauses counts against the budget, so the loop
            // ends even if the clock shows less than was slept. At 100 ms a pause, 50 pauses reach
            // 5000 and the 51st failure is final.
            if (elapsed >= 0 && elapsed <= std::numeric_limits<std::uint32_t>::max() &&
                std::max<std::uint64_t>(std::uint64_t(elapsed), waited) < kBudget) {
                std::uint32_t pause = reply.retry_soon ? 16 : 100;
                waited += pause;
                co_await zox_core::present::sleep(pause);
                continue;
            }
        }
        co_return std::unexpected(op_name(op) + ": " + error);
    }
}

// The coroutine gets its own shared references to both lists, so they outlive the engine if the
// future does.
D::DriveFuture Engine::run(D::DriveOp op) {
    return std::make_unique<zox_async::Async<D::DriveResult>>(drive(std::move(op), shots_, native_unread_));
}

} // namespace zox_script::conformance
