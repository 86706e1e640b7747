/*
 * Runs the selected conformance cases as one asynchronous task and turns their results into a JSON
 * report. The state shared between calls is RUN: the first run_tests call creates it and starts
 * the task, calls made meanwhile answer that tests are running, and the first call after done is
 * set takes the report and clears RUN. Inside the task a case goes through run_case, which wraps
 * page setup and body in Guarded, so an exception or a timeout there becomes an error text and the
 * next case can still run.
 */
#include "zox_script/conformance/run.h"

#include "zox_script/conformance/drive_steps.h"
#include "zox_script/conformance/engine.h"

#include "zox_core/conformance/conformance.h"
#include "zox_core/conformance/drive.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"
#include "zox_spec/services/placeholder/placeholder.h"
#include "zox_spec/support/cap.h"

#include "zox_process/encoding/base64.h"
#include "zox_process/log/log.h"
#include "zox_process/text/debug_text.h"

#include <algorithm>
#include <cmath>

namespace zox_script::conformance {

namespace C = zox_core::conformance;
using zox_script_protocol::Reply;
using zox_script_protocol::ShotPolicy;

namespace {

// The main thread's run, from its start until its report is handed out.
thread_local std::shared_ptr<Run> RUN;

constexpr const char *kTarget = "zox_script::conformance";

std::string code_of(zox_spec::Support level) {
    switch (level) {
    case zox_spec::Support::Native:
        return "N";
    case zox_spec::Support::Composed:
        return "E";
    case zox_spec::Support::Unsupported:
        return "-";
    }
    // Reached only by a value outside the three enumerators, which is then reported like
    // Unsupported.
    return "-";
}

zox_spec::Support level_of(zox_spec::Cap cap) {
    return zox_core::capability(zox_spec::cap_ordinal(cap));
}

// Page setup and body form one future, so a single time limit covers both. Headless cases go
// straight to the body.
zox_async::Async<GuardResult> inner(C::Case c, C::Drive drive) {
    if (!c.headless) {
        if (!C::set_active(c))
            co_return std::unexpected(std::string(
                "the app shows no test host: root its test build in `zox::test_host(..)` (docs/testing.md)"));
        // Pending reactive updates are applied before waiting for idle, so the wait covers the
        // work they cause.
        zox_reactive::flush_sync();
        auto idle = co_await drive.wait_idle();
        if (!idle)
            co_return std::unexpected(idle.error().message);
        // The page builder notes an exception instead of raising it. Without this check the body
        // would run against the empty label shown in place of the page.
        if (auto panic = C::take_page_panic())
            co_return std::unexpected("the page panicked: " + *panic);
        // These shots are taken before the body runs, so they show the page in its initial state.
        for (const std::string &name : c.shots) {
            auto shot = co_await drive.shot(name);
            if (!shot)
                co_return std::unexpected(shot.error().message);
        }
    }
    auto body = co_await c.run_body(drive);
    if (!body)
        co_return std::unexpected(body.error().message);
    co_return GuardResult{};
}

// The outcome lists its shots by name only; the encoded images travel beside it because the report
// keeps them in a list of their own.
struct CaseRun {
    Outcome outcome;
    std::vector<Shot> shots;
};

zox_async::Async<CaseRun> run_case(C::Case c, ShotPolicy policy, std::optional<double> case_timeout_secs) {
    Stopwatch watch = Stopwatch::start();
    CaseRun out{outcome_for(c), {}};
    Outcome &outcome = out.outcome;
    // The first unsupported capability gives the reason, and the case returns before its page is
    // shown, with ms left at 0.
    for (zox_spec::Cap cap : c.required)
        if (level_of(cap) == zox_spec::Support::Unsupported) {
            outcome.verdict = "skip";
            outcome.reason =
                "Cap::" + std::string(zox_spec::cap_name(cap)) + " is Unsupported on this toolkit";
            co_return out;
        }
    if (auto support = c.missing_support()) {
        outcome.verdict = "skip";
        outcome.reason = *support + " is Unsupported on this toolkit";
        co_return out;
    }
    // Both lists are shared with the engine, so what it gathers can still be read here once the
    // guarded future has been destroyed.
    auto shots = std::make_shared<ShotList>();
    auto unread = std::make_shared<UnreadList>();
    C::Drive drive(std::make_shared<Engine>(shots, unread));
    bool limited = true;
    double secs = 30;
    // A caller limit of zero or less switches the limit off, even for a case with its own.
    // Otherwise the case's limit wins over the caller's, and 30 is the default: case 5 with caller
    // 60 gives 5, case 5 with caller 0 gives no limit.
    if (case_timeout_secs && *case_timeout_secs <= 0)
        limited = false;
    else if (c.timeout_secs)
        secs = *c.timeout_secs;
    else if (case_timeout_secs)
        secs = *case_timeout_secs;
    GuardResult result = co_await Guarded(std::make_unique<zox_async::Async<GuardResult>>(inner(c, drive)),
                                          limited, limited ? secs : 0);
    std::vector<std::string> placeholders = zox_spec::placeholder::seen();
    // Looked at before the result, so a case whose proven kind is only a placeholder counts as
    // skipped even when it failed. The tag "kind:slider" yields "slider", the text after the
    // five-character prefix.
    for (const std::string &tag : c.proofs) {
        if (!tag.starts_with("kind:"))
            continue;
        std::string kind = tag.substr(5);
        if (std::find(placeholders.begin(), placeholders.end(), kind) != placeholders.end()) {
            outcome.verdict = "skip";
            outcome.reason = "no " + kind + " renderer on this toolkit";
            outcome.ms = watch.elapsed_ms();
            co_return out;
        }
    }
    if (!result) {
        outcome.verdict = "fail";
        outcome.message = result.error();
        // The result of this extra shot is dropped, so a failed capture leaves the case's own
        // message in place.
        if (policy != ShotPolicy::Never)
            (void)co_await drive.shot("failed");
    }
    outcome.ms = watch.elapsed_ms();
    outcome.native_unread = std::move(*unread);
    // Only neighbouring repeats are removed: a, a, b, a becomes a, b, a.
    outcome.native_unread.erase(std::unique(outcome.native_unread.begin(), outcome.native_unread.end()),
                                outcome.native_unread.end());
    // Shots taken during a passing case are discarded under OnFailure, and Never reports none even
    // for a failure.
    if (policy == ShotPolicy::Always || (policy == ShotPolicy::OnFailure && !result)) {
        for (auto &[name, bytes] : *shots) {
            outcome.shots.push_back(name);
            out.shots.push_back(Shot{c.name, name, zox_process::base64::encode(bytes)});
        }
    }
    co_return out;
}

// The parameters are held by value because the coroutine outlives the call in start that creates
// it.
zox_async::Async<void> run_task(std::vector<std::string> filter, ShotPolicy policy,
                                std::optional<double> case_timeout_secs, std::shared_ptr<Run> run) {
    std::vector<C::Case> selection;
    for (C::Case &c : C::cases())
        if (matches(filter, c.name))
            selection.push_back(std::move(c));
    const std::size_t n = selection.size();
    bool page_seen = false;
    for (std::size_t i = 0; i < n; ++i) {
        const C::Case &c = selection[i];
        CaseRun done{outcome_for(c), {}};
        bool repeated = false;
        // Every holder of a repeated name fails without running: with a, b, a only b runs. The
        // filter is given nothing but the name, so cases sharing one are selected or left out
        // together.
        for (std::size_t j = 0; j < n; ++j)
            repeated = repeated || (j != i && selection[j].name == c.name);
        if (repeated) {
            done.outcome.verdict = "fail";
            done.outcome.message = "two #[zox::test] functions are named " + c.name + "; rename one";
        } else {
            page_seen = page_seen || !c.headless;
            zox_process::log::info(kTarget, "conformance: " + c.name + " (" + std::to_string(i + 1) + "/" +
                                                std::to_string(n) + ")");
            done = co_await run_case(c, policy, case_timeout_secs);
        }
        // Held only for the append, never across a wait.
        for (Shot &shot : done.shots)
            run->report.shots.push_back(std::move(shot));
        run->report.tests.push_back(std::move(done.outcome));
    }
    // Needed only when a case with a page was reached, since inner does not activate headless
    // cases.
    if (page_seen)
        C::clear_active();
    C::set_intercepting_urls(false);
    // Set last, because from then on run_tests may move the report out, and later additions would
    // not reach the caller.
    run->done = true;
}

void start(std::vector<std::string> filter, ShotPolicy policy, std::optional<double> case_timeout_secs) {
    auto run = std::make_shared<Run>();
    // Walks the ordinals from 0 to kCapCount - 1, so the capability values must be contiguous and
    // start at zero.
    for (std::size_t i = 0; i < zox_spec::kCapCount; ++i) {
        auto cap = static_cast<zox_spec::Cap>(i);
        run->report.caps[std::string(zox_spec::cap_name(cap))] = code_of(level_of(cap));
    }
    // Must come before the task is created, since that call moves run away and would leave a null
    // pointer to store here.
    RUN = run;
    C::set_intercepting_urls(true);
    zox_core::present::task(run_task(std::move(filter), policy, case_timeout_secs, std::move(run)));
}

nlohmann::json texts(const std::vector<std::string> &list) {
    // Starting from an explicit array makes an empty list appear as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const std::string &t : list)
        out.push_back(t);
    return out;
}

} // namespace

// Starts every case as passed with no time spent; the run overwrites the verdict when it skips or
// fails the case.
Outcome outcome_for(const C::Case &c) {
    Outcome o;
    o.name = c.name;
    o.kind = c.headless ? "headless" : "gui";
    o.verdict = "pass";
    o.proves = c.proofs;
    return o;
}

nlohmann::json report_json(const RunReport &report) {
    // nlohmann::json keeps object keys in ascending byte order.
    nlohmann::json caps = nlohmann::json::object();
    for (const auto &[name, code] : report.caps)
        caps[name] = code;
    nlohmann::json shots = nlohmann::json::array();
    for (const Shot &s : report.shots)
        shots.push_back({{"name", s.name}, {"png_base64", s.png_base64}, {"test", s.test}});
    nlohmann::json tests = nlohmann::json::array();
    for (const Outcome &o : report.tests) {
        nlohmann::json t = {{"kind", o.kind},          {"ms", o.ms},
                            {"name", o.name},          {"proves", texts(o.proves)},
                            {"shots", texts(o.shots)}, {"verdict", o.verdict}};
        // The optional entries are left out when they have no content, not written as null or as
        // an empty list.
        if (o.message)
            t["message"] = *o.message;
        if (o.reason)
            t["reason"] = *o.reason;
        if (!o.native_unread.empty())
            t["native_unread"] = texts(o.native_unread);
        tests.push_back(std::move(t));
    }
    return {{"caps", caps}, {"shots", shots}, {"tests", tests}};
}

// The filter, policy and limit count only in the call that starts a run; calls that find one in
// progress or finished ignore them.
Reply run_tests(std::vector<std::string> filter, ShotPolicy policy, std::optional<double> case_timeout_secs) {
    if (auto valid = C::registry::validate_registry(); !valid)
        return Reply::fail(valid.error(), false);
    if (RUN && RUN->done) {
        // RUN is cleared before the report is converted, so a report that cannot be written is
        // used up too, and the next call starts a new run.
        std::shared_ptr<Run> run = std::exchange(RUN, nullptr);
        RunReport report = std::exchange(run->report, RunReport{});
        Reply reply = Reply::success();
        try {
            nlohmann::json value = report_json(report);
            (void)value.dump(); // a text that is not UTF-8 refuses here
            reply.data = std::move(value);
        } catch (const nlohmann::json::exception &e) {
            return Reply::fail(std::string("test report: ") + e.what(), false);
        }
        return reply;
    }
    if (!RUN)
        start(std::move(filter), policy, case_timeout_secs);
    // The call that has just started the run ends here as well, so a report always takes at least
    // one further call.
    return Reply::fail("tests running", true);
}

std::expected<nlohmann::json, std::string> listing() {
    if (auto valid = C::registry::validate_registry(); !valid)
        return std::unexpected(valid.error());
    nlohmann::json out = nlohmann::json::array();
    for (const C::Case &c : C::cases()) {
        nlohmann::json required = nlohmann::json::array();
        for (zox_spec::Cap cap : c.required)
            required.push_back(std::string(zox_spec::cap_name(cap)));
        out.push_back({{"kind", c.headless ? "headless" : "gui"},
                       {"name", c.name},
                       {"proves", texts(c.proofs)},
                       {"requires", required}});
    }
    return out;
}

// The timer is created here and not at the first poll. Without a limit it stays null, and secs_
// serves only the timeout message.
Guarded::Guarded(zox_async::BoxFuture<GuardResult> inner, bool limited, double secs)
    : inner_(std::move(inner)), secs_(limited ? secs : 0) {
    if (limited)
        timer_ = std::make_unique<zox_core::present::Sleep>(millis_of(secs));
}

// The inner future is polled before the timer, so a case that finishes in the same poll as its
// deadline counts as finished. The limit is checked between polls, so it cannot interrupt code
// that blocks inside one.
zox_async::Poll<GuardResult> Guarded::poll(zox_async::Context &cx) {
    using P = zox_async::Poll<GuardResult>;
    if (!inner_)
        return P::ready(std::unexpected(std::string("polled after it completed")));
    try {
        auto p = inner_->poll(cx);
        if (p.is_ready()) {
            inner_.reset();
            return P::ready(p.take());
        }
    } catch (...) {
        std::string message = C::panic_message(std::current_exception());
        inner_.reset();
        return P::ready(std::unexpected("panicked: " + message));
    }
    if (timer_ && timer_->poll(cx).is_ready()) {
        // Destroying the unfinished future keeps the case from continuing while the next one runs.
        inner_.reset();
        return P::ready(std::unexpected("timed out after " + seconds_text(secs_) + " s"));
    }
    return P::pending();
}

std::string seconds_text(double secs) {
    return zox_process::text::display_number(secs);
}

std::uint64_t Stopwatch::elapsed_ms() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                  .count();
    // Rounds down to whole milliseconds: 1999999 ns gives 1.
    return ns < 0 ? 0 : std::uint64_t(ns) / 1000000u;
}

} // namespace zox_script::conformance
