// Start-up from the environment, in a fresh process per case.
#include "zox_script/server/init.h"

#include "zox_script_protocol/format/script.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace zox_script {
namespace {

TEST(StartPlan, PortAndToken) {
    struct Case {
        std::optional<std::string_view> port, token;
        bool starts;
        bool explains;
    };
    const Case cases[] = {
        {"9000", "t", true, false},
        {"+9000", "t", true, false},
        {"0", "t", true, false},
        {" 9000", "t", false, false},
        {"9000 ", "t", false, false},
        {"-9000", "t", false, false},
        {"+", "t", false, false},
        {"", "t", false, false},
        {"65536", "t", false, false},
        {"9000", std::nullopt, false, false},
        {std::nullopt, "t", false, false},
        {"9000", "", false, true}, // an empty token would admit every local process
        {"9000", "\xff", false, false},
    };
    for (const Case &c : cases) {
        std::string why;
        auto plan = server::plan_from(c.port, c.token, &why);
        EXPECT_EQ(plan.has_value(), c.starts) << c.port.value_or("(unset)");
        EXPECT_EQ(!why.empty(), c.explains) << c.port.value_or("(unset)");
    }
}

std::string run_probe(const std::string &env) {
    std::string command = "env -u ZOXSCRIPT_PORT -u ZOXSCRIPT_TOKEN " + env + " " + ZOX_TEST_PROBE;
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    std::array<char, 512> buffer;
    while (pipe && std::fgets(buffer.data(), int(buffer.size()), pipe))
        out += buffer.data();
    if (pipe)
        ::pclose(pipe);
    return out;
}

TEST(Init, StartsTheServerOnlyWhenAskedAndHidesTheToken) {
    struct Case {
        std::string env;
        bool listens;
        std::string error;
    };
    const Case cases[] = {
        {"ZOXSCRIPT_PORT=0 ZOXSCRIPT_TOKEN=hush-hush-42", true, ""},
        {"ZOXSCRIPT_PORT=+0 ZOXSCRIPT_TOKEN=hush-hush-42", true, ""},
        {"ZOXSCRIPT_PORT=0", false, ""},
        {"ZOXSCRIPT_TOKEN=hush-hush-42", false, ""},
        {"ZOXSCRIPT_PORT=-1 ZOXSCRIPT_TOKEN=hush-hush-42", false, ""},
        {"ZOXSCRIPT_PORT=0 ZOXSCRIPT_TOKEN=", false, "ZOXSCRIPT_TOKEN is empty"},
    };
    for (const Case &c : cases) {
        std::string out = run_probe(c.env);
        EXPECT_EQ(out.find("zox-script: listening on 127.0.0.1:") != std::string::npos, c.listens)
            << c.env << out;
        if (!c.error.empty()) {
            EXPECT_NE(out.find(c.error), std::string::npos) << c.env << out;
        }
        EXPECT_NE(out.find("token in environment: no"), std::string::npos) << c.env << out;
        EXPECT_EQ(out.find("hush-hush-42"), std::string::npos) << c.env << out;
    }
}

TEST(Init, RecordsIntoAFileAndLogsActionsWhenAsked) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zox-init-record.yaml";
    std::filesystem::remove(file);
    struct Case {
        std::string env;
        std::string state;
    };
    const Case cases[] = {
        {"", "recording: no, logging actions: no"},
        {"ZOX_RECORD=", "recording: no, logging actions: no"},
        {"ZOX_LOG_ACTIONS=1", "recording: no, logging actions: yes"},
        {"ZOX_LOG_ACTIONS=true", "recording: no, logging actions: no"},
        {"ZOX_LOG_ACTIONS=01", "recording: no, logging actions: no"},
        {"ZOX_LOG_ACTIONS=1 ZOX_RECORD=", "recording: no, logging actions: yes"},
        {"ZOX_RECORD=" + file.string(), "recording: yes, logging actions: no"},
    };
    for (const Case &c : cases)
        EXPECT_NE(run_probe(c.env).find(c.state), std::string::npos) << c.env;
    // The file holds the (empty) recording from launch on.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(zox_script_protocol::format::steps_from_yaml(text)) << text;
    std::filesystem::remove(file);
}

} // namespace
} // namespace zox_script
