// The whole path headless: a socket client, the server thread, the hand-off
// and the executor on the recording platform's loop (the test thread).
#include "client.h"
#include "exec_support.h"
#include "png_writer.h"

#include "zox_core/testing/test_posters.h"

#include "zox_script_protocol/format/script.h"

#include <fstream>
#include <future>

namespace zox_script {
namespace {

using namespace std::chrono_literals;

class EndToEnd : public test::ExecTest {};

TEST_F(EndToEnd, ACheckedInScriptStepByStep) {
    auto &platform = zox_core::testing::test_platform();
    element("greeting", "Hello");
    toolkit().answers().snapshot = test::stored_png(800, 600, [](auto, auto) {
        return std::array<std::uint8_t, 4>{0x20, 0x40, 0x80, 255};
    });
    ServerOptions options; // the real hand-off
    test::ServerThread server("e2e-token", options);

    std::ifstream file(std::string(ZOX_SCRIPT_TESTS_DIR) + "/scripts/smoke.yaml");
    std::string yaml((std::istreambuf_iterator<char>(file)), {});
    auto script = zox_script_protocol::format::steps_from_yaml(yaml);
    ASSERT_TRUE(script) << script.error();
    std::vector<std::string> steps;
    for (const auto &step : *script)
        steps.push_back(step.to_json().dump());
    ASSERT_EQ(steps.size(), 6u);

    auto replies = std::async(std::launch::async, [&] {
        test::Client client(server.port());
        std::vector<nlohmann::json> out;
        for (const std::string &step : steps) {
            client.send(R"({"token":"e2e-token","step":)" + step + "}\n");
            auto line = client.line(10s);
            out.push_back(line ? nlohmann::json::parse(*line) : nlohmann::json());
        }
        return out;
    });
    while (replies.wait_for(0ms) != std::future_status::ready) {
        platform.advance(1);
        std::this_thread::sleep_for(1ms);
    }
    auto got = replies.get();
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].value("ok", false), true) << steps[i] << " -> " << got[i].dump();
    EXPECT_TRUE(got[3].contains("png_base64"));
    EXPECT_TRUE(got[3].contains("capture_revision"));
    EXPECT_EQ(got[5]["data"]["metric"], "physical_footprint");
    // The tap and the typed text reached the element.
    bool tapped = false;
    for (const zox_spec::Event &e : events())
        tapped = tapped || e.is<zox_spec::Event::Tap>();
    EXPECT_TRUE(tapped);
}

// A client that leaves while its step waits frees the one slot: the next
// client is answered long before that step's budget would have run out.
TEST_F(EndToEnd, AClientThatLeavesMidStepFreesTheSlotForTheNext) {
    auto &platform = zox_core::testing::test_platform();
    ServerOptions options; // the real hand-off
    test::ServerThread server("e2e-token", options);
    auto answered = std::async(std::launch::async, [&] {
        test::Client first(server.port());
        first.send(R"({"token":"e2e-token","step":{"op":"wait_for","id":"ghost","timeout_secs":30}})"
                   "\n");
        std::this_thread::sleep_for(200ms);
        first.close();
        test::Client next(server.port());
        next.send(R"({"token":"e2e-token","step":{"op":"pause","secs":0}})"
                  "\n");
        return next.line(15s);
    });
    while (answered.wait_for(0ms) != std::future_status::ready) {
        platform.advance(1);
        std::this_thread::sleep_for(1ms);
    }
    auto line = answered.get();
    ASSERT_TRUE(line) << "the second client waited past half of the first one's 30 s budget";
    EXPECT_TRUE(nlohmann::json::parse(*line).value("ok", false)) << *line;
}

} // namespace
} // namespace zox_script
