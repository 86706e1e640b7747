// A test build's cases run through run_tests over a loopback connection: the
// verdicts, messages, shots and capabilities of the report as the client reads it.
#include "client.h"
#include "exec_support.h"
#include "png_writer.h"

#include "zox_script/conformance/test_host.h"

#include "zox_core/conformance/conformance.h"
#include "zox_core/testing/test_posters.h"

#include "zox_process/encoding/base64.h"
#include "zox_process/testing/log_capture.h"

#include <cstdlib>
#include <fstream>
#include <future>

namespace zox_script {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Two separate functions are needed: registered under different prefixes, both are reported as
// "twin", and that clash is what the run has to notice.
zox_core::conformance::Case twin() {
    zox_core::conformance::Case c;
    c.headless = true;
    return c;
}
zox_core::conformance::Case other_twin() {
    zox_core::conformance::Case c;
    c.headless = true;
    return c;
}

// Three threads take part: the server's, the client's, and the test's own, which turns the main
// loop. Only the last touches the tree and the toolkit's answers in this fixture.
class ConformanceRun : public test::ExecTest {
protected:
    void SetUp() override {
        ExecTest::SetUp();
        // Gives captures known bytes, so a shot in a report can be compared with png exactly.
        toolkit().answers().snapshot = png;
        toolkit().answers().capabilities[zox_spec::Cap::FormTrailing] = zox_spec::Support::Unsupported;
        toolkit().answers().capabilities[zox_spec::Cap::SearchField] = zox_spec::Support::Composed;
        zox::test_host(root());
        // Two run-time tests of one name; the thread keeps them for every test here.
        zox_core::conformance::register_test({"dup::twin", &twin});
        zox_core::conformance::register_test({"other::twin", &other_twin});
    }
    void TearDown() override {
        // The host was installed on root(), which the base fixture provides, so it is taken out
        // before the base tears down.
        zox_core::conformance::set_host(nullptr);
        ExecTest::TearDown();
    }

    // Sends each step in turn over the wire while this thread runs the main loop.
    std::vector<json> exchange(const std::vector<json> &steps) {
        // Declared before the future, so it is destroyed after it: the client's thread has ended
        // by the time the server is stopped.
        test::ServerThread server("run-token", ServerOptions{});
        auto replies = std::async(std::launch::async, [&] {
            // One connection carries all the steps, and a step is sent only after the wait for the
            // previous reply is over. Tests that depend on the order of requests rely on this.
            test::Client client(server.port());
            std::vector<json> out;
            for (const json &step : steps) {
                client.send(json{{"token", "run-token"}, {"step", step}}.dump() + "\n");
                // Longer than the 20 s that report() grants the server, so a server that gives up
                // in time is heard before the client stops waiting.
                auto line = client.line(30s);
                // Written on the client's thread; the test reads it only after get() has returned,
                // which makes the order certain without a lock.
                last_line = line.value_or("");
                // A missing line leaves a null entry, so replies and steps keep the same index.
                out.push_back(line ? json::parse(*line) : json());
            }
            return out;
        });
        auto &platform = zox_core::testing::test_platform();
        while (replies.wait_for(0ms) != std::future_status::ready) {
            // Each turn moves the platform's clock by 1 ms and sleeps at least as long, giving the
            // other threads time to work. A case that retries for 5 s of platform time therefore
            // costs the test at least 5 s.
            platform.advance(1);
            std::this_thread::sleep_for(1ms);
        }
        return replies.get();
    }
    // Taken by value because the operation and the timeout are added to it.
    json report(json run_tests) {
        run_tests["op"] = "run_tests";
        // Limits how long this request waits for the report; the limit on a single case is
        // case_timeout_secs.
        run_tests["timeout_secs"] = 20;
        auto got = exchange({run_tests});
        EXPECT_EQ(got[0].value("ok", false), true) << got[0].dump();
        return got[0]["data"];
    }
    // Returns the first entry of that name, so for "twin" only one of the two is seen. An unknown
    // name gives null, which callers can tell from a real entry with is_object().
    static json outcome(const json &report, std::string_view name) {
        for (const json &t : report["tests"])
            if (t["name"] == name)
                return t;
        return json();
    }

    std::string last_line;
    // A member initializer, so the image exists before SetUp hands it to the toolkit.
    std::vector<std::uint8_t> png = test::stored_png(4, 4, [](auto, auto) {
        return std::array<std::uint8_t, 4>{0x10, 0x20, 0x30, 255};
    });
};

// Takes the whole fixture through a single run, so it also shows that cases still run after one
// that panicked or timed out.
TEST_F(ConformanceRun, EveryOutcomeOfTheTestBuild) {
    json r = report({{"shots", "on-failure"}});

    ASSERT_TRUE(r.is_object()) << r.dump();
    EXPECT_EQ(r["caps"].size(), 109u);
    // These two read back what SetUp answered: Unsupported is written "-" and Composed "E".
    EXPECT_EQ(r["caps"]["FormTrailing"], "-");
    EXPECT_EQ(r["caps"]["SearchField"], "E");
    // Untouched capabilities read as the GTK backend answers them.
    EXPECT_EQ(r["caps"]["Snapshot"], "N");
    EXPECT_EQ(r["caps"]["PullRefresh"], "E");
    EXPECT_EQ(r["caps"]["Animation"], "-");

    std::vector<std::string> order;
    for (const json &t : r["tests"])
        order.push_back(t["name"]);
    // Sorted by name, not by place in the source: skip-placeholder comes before skip-support
    // though it is declared after it. Underscores have become hyphens, and both twins keep an
    // entry.
    EXPECT_EQ(order, (std::vector<std::string>{"announced-seen", "fail-body", "gui-page", "limit-rules",
                                               "opened-url", "page-panic", "panics", "sample-refused",
                                               "skip-cap", "skip-placeholder", "skip-support", "times-out",
                                               "twin", "twin", "unread-native", "waits-in-vain"}));
    // An empty message or reason means that the key must be absent from the entry, not that it is
    // blank.
    struct Row {
        std::string name;
        std::string kind;
        std::string verdict;
        std::optional<std::string> message;
        std::optional<std::string> reason;
        std::vector<std::string> shots;
    };
    const std::string twins = "two #[zox::test] functions are named twin; rename one";
    // Looked up by name, so the order of rows does not matter. Fifteen rows cover sixteen entries,
    // as the twins share one.
    const std::vector<Row> rows = {
        {"announced-seen", "headless", "pass", {}, {}, {}},
        {"fail-body", "headless", "fail", "wrong total: 2", {}, {"failed"}},
        {"gui-page", "gui", "pass", {}, {}, {}}, // on-failure: a passing case keeps no shots
        {"opened-url", "headless", "pass", {}, {}, {}},
        {"page-panic", "gui", "fail", "the page panicked: no data for the page", {}, {"failed"}},
        {"panics", "headless", "fail", "panicked: boom", {}, {"failed"}},
        {"sample-refused",
         "gui",
         "fail",
         "sample_pixel swatch: sample_pixel: \"#fff\" is not #rrggbb",
         {},
         {"failed"}},
        {"skip-cap", "headless", "skip", {}, "Cap::FormTrailing is Unsupported on this toolkit", {}},
        {"skip-placeholder", "headless", "skip", {}, "no zox.fixture-gauge renderer on this toolkit", {}},
        {"skip-support", "headless", "skip", {}, "Haptics is Unsupported on this toolkit", {}},
        {"times-out", "headless", "fail", "timed out after 0.25 s", {}, {"failed"}},
        {"twin", "headless", "fail", twins, {}, {}},
        {"unread-native", "gui", "pass", {}, {}, {}},
        {"limit-rules", "headless", "fail", "timed out after 0.1 s", {}, {"failed"}},
        {"waits-in-vain", "headless", "fail", "tap ghost: no element \"ghost\"", {}, {"failed"}},
    };
    for (const Row &row : rows) {
        json t = outcome(r, row.name);
        // Stops here on a missing case, since the checks below need an object to read from.
        ASSERT_TRUE(t.is_object()) << row.name;
        EXPECT_EQ(t["kind"], row.kind) << row.name;
        EXPECT_EQ(t["verdict"], row.verdict) << row.name;
        // Presence is checked apart from the text, because value() would turn an absent key into
        // an empty string.
        EXPECT_EQ(t.contains("message"), row.message.has_value()) << row.name << t.dump();
        if (row.message) {
            EXPECT_EQ(t.value("message", ""), *row.message) << row.name;
        }
        EXPECT_EQ(t.contains("reason"), row.reason.has_value()) << row.name << t.dump();
        if (row.reason) {
            EXPECT_EQ(t.value("reason", ""), *row.reason) << row.name;
        }
        EXPECT_EQ(t["shots"].get<std::vector<std::string>>(), row.shots) << row.name;
        if (row.name == "unread-native") {
            // Both steps of each text assertion ran; repeats in a row are reported once.
            EXPECT_EQ(t["native_unread"], json({"greeting text", "greeting visible"}));
        } else {
            EXPECT_FALSE(t.contains("native_unread")) << row.name;
        }
    }
    // Exactly 0, not merely small: a skip for a missing capability and a name clash are settled
    // without running a body.
    EXPECT_EQ(outcome(r, "skip-cap")["ms"], 0);
    EXPECT_EQ(outcome(r, "twin")["ms"], 0);
    EXPECT_GE(outcome(r, "times-out")["ms"].get<std::uint64_t>(), 250u);
    // A retryable answer is tried again until five seconds have passed.
    EXPECT_GE(outcome(r, "waits-in-vain")["ms"].get<std::uint64_t>(), 5000u);
    // The second above the five leaves room for the last attempt and for the "failed" shot, which
    // counts towards the time as well.
    EXPECT_LT(outcome(r, "waits-in-vain")["ms"].get<std::uint64_t>(), 6000u);
    // Duties and kinds share one list and are told apart by their prefix.
    EXPECT_EQ(outcome(r, "skip-placeholder")["proves"], json({"duty:gauge", "kind:zox.fixture-gauge"}));

    // Shots: one per failed case, in run order, each the capture's bytes.
    std::vector<std::string> shot_tests;
    for (const json &s : r["shots"]) {
        shot_tests.push_back(s["test"]);
        EXPECT_EQ(s["name"], "failed");
        EXPECT_EQ(zox_process::base64::decode(s["png_base64"].get<std::string>()), png);
    }
    // Seven of the failed cases. The twins fail too but have no shot, as neither was run.
    EXPECT_EQ(shot_tests, (std::vector<std::string>{"fail-body", "limit-rules", "page-panic", "panics",
                                                    "sample-refused", "times-out", "waits-in-vain"}));
    // The line as the client read it, checked by a reader of its own.
    std::string path = ::testing::TempDir() + "/run_report.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // script opens it.
    std::ofstream(path) << last_line;
    std::string check =
        "python3 " + std::string(ZOX_SCRIPT_TESTS_DIR) + "/conformance/check_report.py " + path;
    // Needs python3 on the path; a shell that cannot find it also gives a nonzero status and fails
    // the test.
    EXPECT_EQ(std::system(check.c_str()), 0) << check;

    // The run switched interception off and showed no page once it ended.
    EXPECT_TRUE(zox_core::conformance::opened_urls().empty());
    EXPECT_FALSE(zox_core::conformance::active());
}

// Pairs a passing page case with a failing headless one under each policy. Even "always" gives
// fail-body only "failed": its declared "never-taken" is dropped because the case is headless.
TEST_F(ConformanceRun, ShotPoliciesKeepWhatTheyPromise) {
    struct Row {
        std::string policy;
        std::vector<std::string> gui_page;
        std::vector<std::string> fail_body;
    };
    for (const Row &row : std::vector<Row>{
             {"always", {"start", "after"}, {"failed"}}, {"on-failure", {}, {"failed"}}, {"never", {}, {}}}) {
        json r = report({{"filter", {"gui-*", "fail-body"}}, {"shots", row.policy}});
        ASSERT_EQ(r["tests"].size(), 2u) << row.policy;
        EXPECT_EQ(outcome(r, "gui-page")["shots"].get<std::vector<std::string>>(), row.gui_page)
            << row.policy;
        EXPECT_EQ(outcome(r, "fail-body")["shots"].get<std::vector<std::string>>(), row.fail_body)
            << row.policy;
        // The report's flat list must agree with the names kept per case: 2 + 1 = 3 for "always",
        // 0 + 1 = 1 for "on-failure" and 0 for "never".
        EXPECT_EQ(r["shots"].size(), row.gui_page.size() + row.fail_body.size()) << row.policy;
    }
}

// A failed case is timed until its "failed" screenshot is taken: the window
// settles only a second after the request, and the shot waits for it.
TEST_F(ConformanceRun, AFailedCaseIsTimedUntilItsFailedShot) {
    struct Row {
        std::string policy;
        std::vector<std::string> shots;
        bool waited;
    };
    for (const Row &row : std::vector<Row>{{"on-failure", {"failed"}, true}, {"never", {}, false}}) {
        // Set before the request, so the window is already unsettled when the case fails.
        toolkit().answers().ui_idle = false;
        zox_core::testing::test_platform().post_delayed(1000, [this] { toolkit().answers().ui_idle = true; });
        json t = outcome(report({{"filter", {"fail-body"}}, {"shots", row.policy}}), "fail-body");
        // With "never" the run can end before the delayed job fires, so the answer is restored by
        // hand.
        toolkit().answers().ui_idle = true;
        EXPECT_EQ(t["message"], "wrong total: 2") << row.policy;
        EXPECT_EQ(t["shots"].get<std::vector<std::string>>(), row.shots) << row.policy;
        const auto ms = t["ms"].get<std::uint64_t>();
        // 500 lies between a body that fails at once and the 1000 ms delay. The full 1000 cannot
        // be asked for, because the delay starts before the request is sent and part of it is gone
        // when the case begins.
        if (row.waited) {
            EXPECT_GE(ms, 500u) << row.policy;
        } else {
            EXPECT_LT(ms, 500u) << row.policy; // the body fails at once
        }
        // Lets a job that has not fired yet run now; it holds this fixture's pointer and must not
        // reach into the next row or outlive the test.
        zox_core::testing::test_platform().advance(1000); // the pending job of the row
    }
}

// The case runs for 0.25 s while the first two requests wait only 0.05 s each, so both are
// answered mid-run. The third waits long enough and gets the report of the run already started,
// although its own filter names another case. Only the fourth has its filter applied.
TEST_F(ConformanceRun, ARunInProgressAnswersTestsRunningAndKeepsItsFilter) {
    auto got = exchange({
        {{"op", "run_tests"}, {"filter", {"times-out"}}, {"timeout_secs", 0.05}},
        {{"op", "run_tests"}, {"filter", {"opened-url"}}, {"timeout_secs", 0.05}},
        {{"op", "run_tests"}, {"filter", {"opened-url"}}, {"timeout_secs", 20}},
        {{"op", "run_tests"}, {"filter", {"opened-url"}}, {"timeout_secs", 20}},
    });
    EXPECT_EQ(got[0]["error"], "tests running");
    // Tells the client that asking again can succeed, as the third step then does.
    EXPECT_EQ(got[0]["retryable"], true);
    EXPECT_EQ(got[1]["error"], "tests running");
    ASSERT_EQ(got[2]["ok"], true) << got[2].dump();
    ASSERT_EQ(got[2]["data"]["tests"].size(), 1u);
    EXPECT_EQ(got[2]["data"]["tests"][0]["name"], "times-out"); // the first run's report
    // After the report was handed out, the next request starts a new run.
    ASSERT_EQ(got[3]["ok"], true) << got[3].dump();
    EXPECT_EQ(got[3]["data"]["tests"][0]["name"], "opened-url");
}

TEST_F(ConformanceRun, TheRequestsLimitRules) {
    struct Row {
        json case_timeout;
        std::string verdict;
    };
    // 0 or less: no limit at all, not even the case's own; otherwise the case's own 0.1 s wins.
    for (const Row &row : std::vector<Row>{{0, "pass"}, {-1, "pass"}, {5, "fail"}, {nullptr, "fail"}}) {
        json request = {{"filter", {"limit-rules"}}};
        // The null row leaves the key out altogether, to show that the case's own limit holds by
        // default. With 5 the shorter of the two limits, 0.1 s, ends the case.
        if (!row.case_timeout.is_null())
            request["case_timeout_secs"] = row.case_timeout;
        json t = outcome(report(request), "limit-rules");
        EXPECT_EQ(t["verdict"], row.verdict) << row.case_timeout;
        if (row.verdict == "fail") {
            EXPECT_EQ(t["message"], "timed out after 0.1 s");
        }
    }
}

TEST_F(ConformanceRun, OneLogLinePerCaseThatRuns) {
    // Has to exist before the run, since it can only hold what is logged during its lifetime.
    zox_process::testing::LogCapture log(zox_process::log::Level::Info);
    // "twin" matches both entries and "opened-*" one, hence three tests. opened-url sorts first,
    // so it is logged as 1/3.
    json r = report({{"filter", {"twin", "opened-*"}}});
    ASSERT_EQ(r["tests"].size(), 3u);
    std::vector<std::string> lines;
    for (const auto &record : log.records())
        if (record.target == "zox_script::conformance")
            lines.push_back(record.message);
    // The repeated names count towards the total but log nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"conformance: opened-url (1/3)"}));
}

TEST_F(ConformanceRun, APageCaseWithoutAHostFails) {
    // Undoes the installation made in SetUp; TearDown clearing it once more does no harm.
    zox_core::conformance::set_host(nullptr);
    json r = report({{"filter", {"gui-page"}}});
    json t = outcome(r, "gui-page");
    EXPECT_EQ(t["message"],
              "the app shows no test host: root its test build in `zox::test_host(..)` (docs/testing.md)");
    // The case fails for want of a host, yet a screenshot is still taken.
    EXPECT_EQ(t["shots"], json({"failed"}));
}

// A filter that matches nothing is no error: report() still expects ok, and the capabilities do
// not depend on the filter.
TEST_F(ConformanceRun, ANoMatchFilterReportsNothingButTheCaps) {
    json r = report({{"filter", {"nothing-*"}}});
    EXPECT_TRUE(r["tests"].empty());
    EXPECT_TRUE(r["shots"].empty());
    EXPECT_EQ(r["caps"].size(), 109u);
}

TEST_F(ConformanceRun, TheListingDescribesEveryCase) {
    auto got = exchange({{{"op", "tests"}}});
    ASSERT_EQ(got[0]["ok"], true) << got[0].dump();
    json listed = got[0]["data"];
    // The same sixteen entries as in a full run, with both twins listed although they cannot run.
    ASSERT_EQ(listed.size(), 16u);
    auto named = [&](std::string_view name) {
        for (const json &c : listed)
            if (c["name"] == name)
                return c;
        return json();
    };
    // The empty list has to be spelt json::array(), because bare braces would make a null, which
    // does not equal [].
    EXPECT_EQ(listed[0], json({{"kind", "headless"},
                               {"name", "announced-seen"},
                               {"proves", {"duty:announce"}},
                               {"requires", json::array()}}));
    EXPECT_EQ(named("gui-page"), json({{"kind", "gui"},
                                       {"name", "gui-page"},
                                       {"proves", {"kind:zox.label"}},
                                       {"requires", json::array()}}));
    // The case also requires Haptics through a support function, but only the capability is
    // expected in the listing.
    EXPECT_EQ(named("skip-cap")["requires"], json({"FormTrailing"}));
}

} // namespace
} // namespace zox_script
