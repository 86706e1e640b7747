// The endpoint over a real loopback connection: framing, reply order, and
// what a hostile or idle client can and cannot do to the one slot.
#include "client.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zox_script {
namespace {

using namespace std::chrono_literals;
using test::Client;
using test::ServerThread;

using zox_script_protocol::Reply;

// Every good request carries this value; the wrong-token cases are made from it, such as
// s3cret-Tokem with only the last letter changed and s3cret as a bare prefix.
constexpr const char *kToken = "s3cret-Token";
// Compared as a whole line, so a refused token gives the same bytes whether the step was good,
// unknown or cut short.
constexpr const char *kBadToken =
    R"({"ok":false,"error":"bad token","retryable":false,"screenshot_unsupported":false})";

// Answers every step with its operation name, so replies show which request they answer.
ServerOptions echo_options() {
    ServerOptions options;
    // Running a step touches no user interface here: a reply's data is the step's own op, which
    // ties each reply to its request.
    options.run_step = [](zox_script_protocol::Step step) {
        Reply reply = Reply::success();
        reply.data = std::string(step.op());
        return reply;
    };
    return options;
}

// Both windows drop to one second so that a test can outwait them; the sleeps and limits in the
// timing tests are chosen around that figure.
ServerOptions short_windows() {
    ServerOptions options = echo_options();
    options.first_token_window = 1000ms;
    options.line_window = 1000ms;
    return options;
}

// The step must itself be valid JSON, since it is parsed first and a fault would throw; broken
// requests are therefore written by hand. The object sorts its keys, so the step stands before the
// token in the line. No line ending is added: callers append their own, or leave it off on
// purpose.
std::string request(std::string_view step, std::string_view token = kToken) {
    return nlohmann::json({{"token", std::string(token)}, {"step", nlohmann::json::parse(step)}}).dump();
}

// Spells out the key order of a success reply because callers compare bytes. The op goes in
// unescaped, so it must need no JSON escaping.
std::string echoed(std::string_view op) {
    return R"({"ok":true,"retryable":false,"screenshot_unsupported":false,"data":")" + std::string(op) +
           "\"}";
}

// A depth of 2 gives [[]]. In a request the outer object and the step object add two levels, so
// 125 here makes 127 in all and passes, while 126 makes 128 and is refused.
std::string nested(int depth) {
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

// A reply without an error gives an empty string, but a line that is not JSON throws and fails the
// test.
std::string error_of(const std::string &line) {
    auto reply = nlohmann::json::parse(line);
    return reply.value("error", "");
}

// One connection carries every case, so a fault in one request must neither end the connection nor
// cost the next one its reply.
TEST(Server, RepliesOneLineEachInRequestOrder) {
    ServerThread server(kToken, echo_options());
    Client client(server.port());
    ASSERT_TRUE(client.connected());
    const std::string pause = R"({"op":"pause","secs":0})";
    // An empty exact or error_prefix means that check is skipped; a case fills in one of the two.
    struct Case {
        std::string name;
        std::string line; // sent with its own line ending
        std::string exact;
        std::string error_prefix;
        // JSON text escapes control characters, so this raw byte cannot occur in a reply and the
        // default check passes. An empty default would be found at position 0 and fail every case.
        std::string error_absent = "\x01";
    };
    // In the cases with a wrong token and a bad step, the token refusal wins although the step
    // comes first in the line, so a client without the token learns nothing about the steps. With
    // no token at all, the missing field is reported and the list of ops stays out of the reply.
    const std::vector<Case> cases = {
        {"line feed", request(pause) + "\n", echoed("pause"), ""},
        {"carriage return and line feed", request(R"({"op":"wait_idle"})") + "\r\n", echoed("wait_idle"), ""},
        {"array form", "[\"" + std::string(kToken) + R"(",{"op":"undo"}])" + "\n", echoed("undo"), ""},
        {"white space around", "  \t" + request(pause) + "  \n", echoed("pause"), ""},
        {"empty line", "\n", "", "bad request: EOF while parsing a value"},
        {"two values", request(pause) + " {}\n", "", "bad request: trailing characters"},
        {"no token",
         R"({"step":{"op":"pause","secs":0}})"
         "\n",
         "", "bad request: missing field `token`"},
        {"no token, unknown step: no op list",
         R"({"step":{"op":"nope"}})"
         "\n",
         "", "bad request: missing field `token`", "expected one of"},
        {"syntax fault before the token",
         R"({"step":{"op":"pause",}, "token":"x"})"
         "\n",
         "", "bad request: "},
        {"wrong token", request(pause, "s3cret-Tokem") + "\n", kBadToken, ""},
        {"empty token", request(pause, "") + "\n", kBadToken, ""},
        {"token as a prefix", request(pause, "s3cret") + "\n", kBadToken, ""},
        {"wrong token, unknown step", request(R"({"op":"nope"})", "x") + "\n", kBadToken, ""},
        {"wrong token, broken step",
         R"({"token":"x","step":{"op":)"
         "\n",
         kBadToken, ""},
        {"right token, unknown step", request(R"({"op":"nope"})") + "\n", "",
         "bad request: unknown variant `nope`"},
        {"right token, missing field", request(R"({"op":"tap"})") + "\n", "",
         "bad request: missing field `id`"},
        {"127 levels in all", request(R"({"op":"pause","secs":0,"x":)" + nested(125) + "}") + "\n",
         echoed("pause"), ""},
        {"128 levels in all", request(R"({"op":"pause","secs":0,"x":)" + nested(126) + "}") + "\n", "",
         "bad request: recursion limit exceeded"},
        {"after all that, still served", request(pause) + "\n", echoed("pause"), ""},
    };
    // All requests go out before any reply is read. A dropped, doubled or reordered reply would
    // then shift the comparisons that follow.
    for (const Case &c : cases)
        ASSERT_TRUE(client.send(c.line)) << c.name;
    for (const Case &c : cases) {
        auto line = client.line();
        ASSERT_TRUE(line) << c.name;
        if (!c.exact.empty()) {
            EXPECT_EQ(*line, c.exact) << c.name;
        }
        if (!c.error_prefix.empty()) {
            // Searching backwards from position 0 can only match at the start, so this tests for a
            // prefix.
            EXPECT_EQ(error_of(*line).rfind(c.error_prefix, 0), 0u) << c.name << ": " << *line;
        }
        EXPECT_EQ(line->find(c.error_absent), std::string::npos) << c.name << ": " << *line;
    }
}

TEST(Server, LastLineWithoutLineFeedIsAnsweredAfterShutdown) {
    ServerThread server(kToken, echo_options());
    Client client(server.port());
    // The second request has no line feed, so only the end of input can complete it.
    client.send(request(R"({"op":"pause","secs":0})") + "\n" + request(R"({"op":"redo"})"));
    // Closes the sending side alone; the replies still have to come back over the same connection.
    client.shutdown_write();
    EXPECT_EQ(client.line(), echoed("pause"));
    EXPECT_EQ(client.line(), echoed("redo"));
    EXPECT_TRUE(client.closed_by_server());
}

TEST(Server, LinePastTheCapIsRefusedAndTheConnectionClosed) {
    ServerThread server(kToken, echo_options());
    {
        Client client(server.port());
        // The padding leaves 176 bytes below the cap for the rest of the request, and the
        // assertion below guards that sum if the token or the step grows.
        std::string at_cap =
            request(R"({"op":"pause","secs":0,"pad":")" + std::string(1'048'400, 'a') + "\"}");
        ASSERT_LE(at_cap.size(), 1'048'576u);
        client.send(at_cap + "\n");
        EXPECT_EQ(client.line(), echoed("pause"));

        // One byte over the cap and nothing but spaces, so length is the one ground for refusing
        // it. Unlike other bad requests, this one ends the connection after its reply.
        std::string over(1'048'577, ' ');
        client.send(over + "\n");
        auto line = client.line();
        ASSERT_TRUE(line);
        EXPECT_EQ(error_of(*line), "bad request: line longer than 1048576 bytes");
        EXPECT_TRUE(client.closed_by_server());
    }
    // A fresh client shows that closing the oversized connection freed the slot and left the
    // server running.
    Client next(server.port());
    next.send(request(R"({"op":"undo"})") + "\n");
    EXPECT_EQ(next.line(), echoed("undo"));
}

TEST(Server, InvalidUtf8EndsTheConnectionWithoutAReply) {
    ServerThread server(kToken, echo_options());
    Client client(server.port());
    // Built by hand because dump() throws on invalid UTF-8. Token and step are otherwise good,
    // which leaves the 0xff byte as the reason for the close.
    client.send("{\"token\":\"" + std::string(kToken) +
                "\",\"step\":{\"op\":\"pause\",\"secs\":0,\"x\":\"\xff\"}}\n");
    EXPECT_TRUE(client.closed_by_server());
}

TEST(Server, WorkingClientIsServedWhileIdleOrSlowOnesWait) {
    ServerThread server(kToken, short_windows());
    // Connection order matters: these three queue ahead of the working client for the single slot.
    Client idle(server.port());
    Client slow(server.port());
    Client silent(server.port());
    Client working(server.port());
    // Shared with the sending thread, hence atomic.
    std::atomic<bool> done{false};
    // One byte per 500 ms: never a whole line, never a token.
    std::thread slowloris([&] {
        // The line is 56 bytes long and would take about 28 s at this pace, far past the
        // one-second window. A failed send also ends the thread, which is how it notices the
        // server's close.
        std::string line = request(R"({"op":"pause","secs":0})") + "\n";
        for (char c : line) {
            if (done || !slow.send(std::string_view(&c, 1)))
                return;
            std::this_thread::sleep_for(500ms);
        }
    });
    working.send(request(R"({"op":"wait_idle"})") + "\n");
    auto start = std::chrono::steady_clock::now();
    // Three clients ahead of it, each closed after at most the 1 s window.
    EXPECT_EQ(working.line(8000ms), echoed("wait_idle"));
    // Three windows of 1 s add up to about 3 s; the limit of 6 s leaves room for a slow machine.
    // The checks up to the join are EXPECTs, since returning early would destroy a joinable thread
    // and terminate the program.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
    // A short wait is enough, because the server had to finish with these clients before it
    // reached the working one.
    EXPECT_TRUE(idle.closed_by_server(100ms));
    EXPECT_TRUE(silent.closed_by_server(100ms));
    done = true;
    slowloris.join();
}

TEST(Server, AnAuthenticatedClientMayIdleBetweenLinesButNotInsideOne) {
    ServerThread server(kToken, short_windows());
    Client client(server.port());
    client.send(request(R"({"op":"pause","secs":0})") + "\n");
    EXPECT_EQ(client.line(), echoed("pause"));
    // Longer than both windows, so the next request is answered only if neither runs between lines
    // once a good token has been seen.
    std::this_thread::sleep_for(1500ms);
    client.send(request(R"({"op":"redo"})") + "\n");
    EXPECT_EQ(client.line(), echoed("redo"));
    // Starts a line and never ends it, which puts the line window in force again.
    client.send(R"({"token":")");
    EXPECT_TRUE(client.closed_by_server(3000ms));
}

TEST(Server, WrongTokensDoNotExtendTheFirstWindow) {
    ServerThread server(kToken, short_windows());
    Client client(server.port());
    auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // Were each wrong token to restart the window, the rounds of little over 100 ms would keep the
    // connection open until these 4 s run out, and closed would stay false.
    while (std::chrono::steady_clock::now() - start < 4s) {
        // A failed send and a missing reply both count as closed, since a send can still succeed
        // just after the other side has gone.
        if (!client.send(request(R"({"op":"pause","secs":0})", "guess") + "\n") || !client.line(500ms)) {
            closed = true;
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST(Server, MemoryWatchSamplesBetweenReplies) {
    ServerThread server(kToken, echo_options());
    Client client(server.port());
    // A success without a data key, unlike the echoed replies: memory_watch does not go through
    // run_step here.
    const std::string ok = R"({"ok":true,"retryable":false,"screenshot_unsupported":false})";
    const std::string refused = "memory_watch interval must be 0 or 100..60000 ms";
    auto watch = [&](std::uint64_t ms, std::string_view token = kToken) {
        client.send(request(R"({"op":"memory_watch","interval_ms":)" + std::to_string(ms) + "}", token) +
                    "\n");
    };
    // Tells a sample line from a reply; a timeout or a closed connection counts as neither.
    auto is_sample = [](const std::optional<std::string> &line) {
        if (!line)
            return false;
        auto j = nlohmann::json::parse(*line);
        return j.contains("memory_sample") && j["memory_sample"]["metric"] == "physical_footprint" &&
               j["memory_sample"]["bytes"].is_number_unsigned();
    };

    watch(0); // nothing running: no sample
    EXPECT_EQ(client.line(), ok);
    // The values just outside either end of the accepted range 100..60000.
    for (std::uint64_t bad : {99ull, 60001ull}) {
        watch(bad);
        EXPECT_EQ(error_of(*client.line()), refused) << bad;
    }
    watch(100);
    EXPECT_TRUE(is_sample(client.line())); // the first sample comes before the reply
    EXPECT_EQ(client.line(), ok);
    EXPECT_TRUE(is_sample(client.line(1000ms)));
    EXPECT_TRUE(is_sample(client.line(1000ms)));

    watch(0, "wrong"); // a wrong token leaves the watch running
    std::optional<std::string> line;
    // Samples may arrive ahead of the reply, so they are skipped up to the first other line. The
    // loop also stops when no line comes, and the comparison after it then fails.
    while ((line = client.line()) && is_sample(line)) {
    }
    EXPECT_EQ(line, kBadToken);
    EXPECT_TRUE(is_sample(client.line(1000ms)));

    watch(0);
    while ((line = client.line()) && is_sample(line)) {
    }
    EXPECT_EQ(line, ok);
    // Four intervals of 100 ms pass in silence.
    EXPECT_FALSE(client.line(400ms)); // stopped
}

TEST(Server, LogsTheBoundPortAndNeverTheTokenOrALine) {
    // Declared before the server so that the message about the bound port is caught as well.
    zox_process::testing::LogCapture logs;
    std::uint16_t port;
    {
        ServerThread server(kToken, short_windows());
        port = server.port();
        Client client(server.port());
        // The guess contains the real token, so logging even a refused token would show up in the
        // count below.
        client.send(request(R"({"op":"pause","secs":0})", "guess-" + std::string(kToken)) + "\n");
        client.line();
        client.send(request(R"({"op":"nope"})") + "\n");
        client.line();
        // Leaves the token in an unfinished line that the line window cuts off, covering the path
        // where no request is ever parsed.
        client.send(R"({"token":")" + std::string(kToken));
        client.closed_by_server();
    }
    EXPECT_EQ(logs.count("zox-script: listening on 127.0.0.1:" + std::to_string(port)), 1u);
    EXPECT_EQ(logs.count(kToken), 0u);
    EXPECT_EQ(logs.count("pause"), 0u);
}

TEST(Server, ABusyPortIsGivenUpAfterTheBindWindowItWasGiven) {
    // Keeps the port occupied for the whole test, so every bind below has to fail.
    ServerThread holder(kToken, echo_options());
    struct Case {
        std::chrono::milliseconds window;
        std::string said;
    };
    // The message prints the window in its largest whole unit: 1000ms reads as 1s, while 250ms
    // stays as it is.
    const Case cases[] = {{250ms, " failed after 250ms: "}, {1000ms, " failed after 1s: "}};
    for (const Case &c : cases) {
        // A new capture for each window, so the count of one belongs to this round alone.
        zox_process::testing::LogCapture logs;
        ServerOptions options = echo_options();
        options.start_delay = 0ms;
        options.bind_window = c.window;
        // Shorter than both windows, which leaves time for several tries before giving up.
        options.bind_retry = 50ms;
        serve(holder.port(), kToken, options); // returns once the window has passed
        EXPECT_EQ(logs.count("zox-script: bind 127.0.0.1:" + std::to_string(holder.port()) + c.said), 1u)
            << c.said;
    }
}

TEST(Server, PortParsing) {
    struct Case {
        std::string text;
        std::optional<std::uint16_t> port;
    };
    // One leading plus and leading zeros are accepted, so 000080 is 80, and 0 is a valid port.
    // White space, a second sign, exponents and an empty string are refused. The 20-digit value
    // exceeds even 64 bits, so overflow must be refused and not wrapped.
    const Case cases[] = {{"9000", 9000}, {"+9000", 9000},
                          {"0", 0},       {"65535", 65535},
                          {"65536", {}},  {" 9000", {}},
                          {"9000 ", {}},  {"-1", {}},
                          {"+", {}},      {"", {}},
                          {"++9000", {}}, {"9e3", {}},
                          {"000080", 80}, {"99999999999999999999", {}}};
    for (const Case &c : cases)
        EXPECT_EQ(server::parse_port(c.text), c.port) << '"' << c.text << '"';
}

} // namespace
} // namespace zox_script
