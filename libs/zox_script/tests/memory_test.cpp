// memory_usage's message, error and data for each kind of reading.
#include "zox_script/memory/memory.h"

#include <gtest/gtest.h>

namespace zox_script::memory {
namespace {

using zox_script_protocol::Reply;

TEST(MemorySample, MessagesAndLimits) {
    struct Case {
        std::optional<std::uint64_t> bytes, limit;
        bool ok;
        std::string message;
        std::optional<std::string> error;
    };
    const std::string over =
        "Memory usage: 123.46 MB (123456789 bytes) [physical_footprint]; limit 100.00 MB "
        "(100000000 bytes)";
    const Case cases[] = {
        {123456789, 100000000, false, over, over + "; exceeds limit"},
        {123456789, 123456789, true,
         "Memory usage: 123.46 MB (123456789 bytes) [physical_footprint]; limit 123.46 MB "
         "(123456789 bytes)",
         std::nullopt},
        {123456789, 123456788, false,
         "Memory usage: 123.46 MB (123456789 bytes) [physical_footprint]; limit 123.46 MB "
         "(123456788 bytes)",
         "Memory usage: 123.46 MB (123456789 bytes) "
         "[physical_footprint]; limit 123.46 MB (123456788 bytes); exceeds limit"},
        {5000, std::nullopt, true, "Memory usage: 0.01 MB (5000 bytes) [physical_footprint]", std::nullopt},
        {std::nullopt, std::nullopt, false, "Memory usage: unavailable [physical_footprint]",
         "Memory usage: unavailable [physical_footprint]; cannot measure current app memory"},
        {std::nullopt, 1, false, "Memory usage: unavailable [physical_footprint]; limit 0.00 MB (1 bytes)",
         "Memory usage: unavailable [physical_footprint]; limit 0.00 MB (1 bytes); cannot measure current "
         "app memory"},
    };
    for (const Case &c : cases) {
        Reply reply = sample_of(c.bytes, c.limit);
        EXPECT_EQ(reply.ok, c.ok);
        EXPECT_FALSE(reply.retryable);
        EXPECT_FALSE(reply.memory_sample);
        ASSERT_TRUE(reply.data);
        EXPECT_EQ(reply.error, c.error);
        EXPECT_EQ((*reply.data)["message"], c.message);
        EXPECT_EQ((*reply.data)["bytes"], c.bytes ? nlohmann::json(*c.bytes) : nlohmann::json());
        EXPECT_EQ((*reply.data)["limit_bytes"], c.limit ? nlohmann::json(*c.limit) : nlohmann::json());
        EXPECT_EQ((*reply.data)["metric"], "physical_footprint");
    }
    // The written order of the data's keys.
    EXPECT_EQ(
        sample_of(1, std::nullopt).to_line(),
        R"({"ok":true,"retryable":false,"screenshot_unsupported":false,"data":{"bytes":1,"limit_bytes":null,)"
        R"("message":"Memory usage: 0.00 MB (1 bytes) [physical_footprint]","metric":"physical_footprint"}})");
}

TEST(MemorySample, TheProcessIsMeasured) {
    auto r = reading();
    EXPECT_EQ(r.metric, "physical_footprint");
    ASSERT_TRUE(r.bytes);
    EXPECT_GT(*r.bytes, 0u);
    EXPECT_TRUE(sample(std::nullopt).ok);
}

} // namespace
} // namespace zox_script::memory
