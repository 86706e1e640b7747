#pragma once
// The test run: the registered cases one after another on the main thread,
// under a time limit and a panic guard, reported as one JSON value.
#include "zox_core/conformance/case.h"
#include "zox_core/present/task.h"

#include "zox_script_protocol/reply/reply.h"
#include "zox_script_protocol/step/policies.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_script::conformance {

struct Outcome {
    std::string name;
    std::string kind;
    std::string verdict;
    std::optional<std::string> message;
    std::optional<std::string> reason;
    std::uint64_t ms = 0;
    std::vector<std::string> proves;
    std::vector<std::string> shots;
    std::vector<std::string> native_unread;
};

struct Shot {
    std::string test;
    std::string name;
    std::string png_base64;
};

struct RunReport {
    std::vector<Outcome> tests;
    std::vector<Shot> shots;
    std::map<std::string, std::string> caps;
};

struct Run {
    RunReport report;
    bool done = false;
};

Outcome outcome_for(const zox_core::conformance::Case &c);
nlohmann::json report_json(const RunReport &report);

// Starts a run, answers "tests running" while one lasts, and hands out the finished report.
zox_script_protocol::Reply run_tests(std::vector<std::string> filter, zox_script_protocol::ShotPolicy policy,
                                     std::optional<double> case_timeout_secs);
// Every registered case's kind, name, proof tags and required capabilities.
std::expected<nlohmann::json, std::string> listing();

using GuardResult = std::expected<void, std::string>;

// Polls the inner future under a catch-all and, with a limit, a timer.
class Guarded final : public zox_async::Future<GuardResult> {
public:
    Guarded(zox_async::BoxFuture<GuardResult> inner, bool limited, double secs);
    zox_async::Poll<GuardResult> poll(zox_async::Context &cx) override;

private:
    zox_async::BoxFuture<GuardResult> inner_;
    double secs_ = 0;
    std::unique_ptr<zox_core::present::Sleep> timer_;
};

// The limit in its shortest decimal form, without a fraction when whole.
std::string seconds_text(double secs);

struct Stopwatch {
    std::chrono::steady_clock::time_point started;
    static Stopwatch start() { return {std::chrono::steady_clock::now()}; }
    std::uint64_t elapsed_ms() const;
};

} // namespace zox_script::conformance
