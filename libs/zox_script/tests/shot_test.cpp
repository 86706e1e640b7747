// Screenshots and pixel sampling, headless: the recording toolkit answers
// snapshots with PNG bytes the test writes.
#include "exec_support.h"
#include "png_writer.h"

#include "zox_script/exec/exec.h"

#include "zox_process/encoding/base64.h"

namespace zox_script {
namespace {

using zox_script_protocol::Step;

// The step text must be valid, because the parse result is dereferenced unchecked. The revision is
// handed to exec and comes back with a capture; the test that checks it passes 42 to tell it from
// the default.
Reply run(std::string_view json, std::uint32_t revision = 7) {
    return exec(*Step::from_text(json), revision);
}

class Pixels : public test::ExecTest {};

TEST_F(Pixels, ScreenshotRetriesThirtyTimesThenSaysUnsupportedThenCaptures) {
    // An empty capture is a retry for the first 30 attempts, since a window may not have drawn
    // yet. The 31st succeeds with the unsupported flag and no image, so a script does not wait
    // forever.
    for (int i = 0; i < 30; ++i) {
        Reply reply = run(R"({"op":"screenshot","name":"s"})");
        ASSERT_FALSE(reply.ok) << i;
        EXPECT_EQ(reply.error, "the window has nothing to capture yet");
        EXPECT_TRUE(reply.retryable);
    }
    Reply unsupported = run(R"({"op":"screenshot","name":"s"})");
    EXPECT_TRUE(unsupported.ok);
    EXPECT_TRUE(unsupported.screenshot_unsupported);
    EXPECT_FALSE(unsupported.png_base64);

    auto bytes = test::stored_png(3, 2, [](auto, auto) { return std::array<std::uint8_t, 4>{1, 2, 3, 255}; });
    // From here the toolkit has an image, and the earlier unsupported answer must not stick.
    toolkit().answers().snapshot = bytes;
    Reply shot = run(R"({"op":"screenshot","name":"s"})", 42);
    ASSERT_TRUE(shot.ok) << shot.error.value_or("");
    // The PNG bytes pass through unchanged, merely base64 encoded.
    EXPECT_EQ(shot.png_base64, zox_process::base64::encode(std::span<const std::uint8_t>(bytes)));
    EXPECT_EQ(shot.capture_revision, 42u);

    // With in_process false the step succeeds but carries no image, even though a snapshot is
    // available.
    Reply confirm = run(R"({"op":"screenshot","name":"s","in_process":false})");
    EXPECT_TRUE(confirm.ok);
    EXPECT_FALSE(confirm.png_base64);
    expect_failure(R"({"op":"screenshot","name":"s","window":"nope"})", "no window \"nope\"", true);
}

TEST_F(Pixels, SamplePixelComparesWithinTheTolerance) {
    element("box", "A box of text");
    // The frame is looked up and not assumed, because layout decides it and the painted box must
    // match it exactly.
    auto frame =
        *zox_core::with_tree([](zox_core::TreeOps &t) { return t.node_frame(*t.find_by_id("box")); });
    // The root node's frame stands for the window, and the image size is derived from it.
    auto window = *zox_core::with_tree([](zox_core::TreeOps &t) { return t.node_frame(t.root_node()); });
    // Twice the window's size: a scale of 2 pixels per point.
    auto w = std::uint32_t(window.width * 2), h = std::uint32_t(window.height * 2);
    toolkit().answers().snapshot = test::stored_png(w, h, [&](std::uint32_t x, std::uint32_t y) {
        // The image is in pixels and the frame in points, so the edges are doubled. The far edges
        // are excluded, as a pixel there belongs to the surroundings.
        bool inside = x >= frame.x * 2 && x < (frame.x + frame.width) * 2 && y >= frame.y * 2 &&
                      y < (frame.y + frame.height) * 2;
        // The box colour 250, 10, 20 is #fa0a14, against white everywhere else, so a wrong scale
        // or place is likely to miss it.
        return inside ? std::array<std::uint8_t, 4>{250, 10, 20, 255}
                      : std::array<std::uint8_t, 4>{255, 255, 255, 255};
    });
    // The channels differ from #ff0000 by 5, 10 and 20, which the default tolerance allows.
    EXPECT_TRUE(run(R"({"op":"sample_pixel","id":"box","x":0.5,"y":0.5,"color":"#ff0000"})").ok);
    EXPECT_TRUE(
        run(R"({"op":"sample_pixel","id":"box","x":0.5,"y":0.5,"color":"#fa0a14","tolerance":0})").ok);
    // One step off in red fails at tolerance 0. The failure is retryable, since the screen may
    // still change.
    expect_failure(R"({"op":"sample_pixel","id":"box","x":0.5,"y":0.5,"color":"#fb0a14","tolerance":0})",
                   "\"box\" at (0.5, 0.5): #fa0a14 ≠ #fb0a14", true);
    // The message prints the measured colour in lower case but repeats the wanted one as the step
    // spelled it.
    expect_failure(R"({"op":"sample_pixel","id":"box","x":0.5,"y":0.5,"color":"#00FF00"})",
                   "\"box\" at (0.5, 0.5): #fa0a14 ≠ #00FF00", true);
    // The x and y of a step are fractions of the element's frame, so 100000 means that many
    // heights down. The message gives the place in pixels, scaled by 2 and cut to whole numbers,
    // and a retry is not offered.
    expect_failure(R"({"op":"sample_pixel","id":"box","x":0.5,"y":100000,"color":"#ff0000"})",
                   "\"box\": (" + std::to_string(std::uint64_t(2 * (frame.x + 0.5 * frame.width))) + ", " +
                       std::to_string(std::uint64_t(2 * (frame.y + 100000 * frame.height))) +
                       ") is outside the capture",
                   false);

    // Bytes that are no PNG do not fail the step: it succeeds and lists the pixel as unread, so
    // the caller can see that nothing was compared.
    toolkit().answers().snapshot = std::vector<std::uint8_t>{1, 2, 3};
    Reply unread = run(R"({"op":"sample_pixel","id":"box","x":0.5,"y":0.5,"color":"#ff0000"})");
    EXPECT_TRUE(unread.ok);
    EXPECT_EQ(unread.data, (nlohmann::json{{"unread", {"pixel"}}}));

    // No snapshot at all is different from an unreadable one, and is worth a retry.
    toolkit().answers().snapshot.reset();
    expect_failure(R"({"op":"sample_pixel","id":"box","x":0.5,"y":0.5,"color":"#ff0000"})",
                   "sample_pixel capture: no window content", true);
}

// Only the snapshot capability decides whether a pixel is read: the others
// (Animation shares Snapshot's declaration index as an ordinal) do not.
TEST_F(Pixels, SamplePixelReadsOnlyWhereTheBackendCanCapture) {
    using zox_spec::Cap;
    using zox_spec::Support;
    element("box", "A box of text");
    auto frame =
        *zox_core::with_tree([](zox_core::TreeOps &t) { return t.node_frame(*t.find_by_id("box")); });
    auto window = *zox_core::with_tree([](zox_core::TreeOps &t) { return t.node_frame(t.root_node()); });
    // The image is as large as the window in points, a scale of 1, with the box in black.
    toolkit().answers().snapshot = test::stored_png(
        std::uint32_t(window.width), std::uint32_t(window.height), [&](std::uint32_t x, std::uint32_t y) {
            bool inside =
                x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
            return inside ? std::array<std::uint8_t, 4>{0, 0, 0, 255}
                          : std::array<std::uint8_t, 4>{255, 255, 255, 255};
        });
    // Asks for white where the box is black: a pixel that is read must fail, and one that is not
    // read must succeed.
    const std::string white = R"({"op":"sample_pixel","id":"box","x":0.5,"y":0.5,"color":"#ffffff"})";
    struct Case {
        std::optional<Support> snapshot, animation; // none: the backend's own answer
        bool unread;
    };
    // The second and third rows swap the two answers, so looking up the wrong capability would
    // turn both results around.
    for (Case c :
         {Case{std::nullopt, std::nullopt, false}, Case{Support::Native, Support::Unsupported, false},
          Case{Support::Unsupported, Support::Native, true},
          Case{Support::Unsupported, std::nullopt, true}}) {
        // Clears what the last round set, so that an empty value really means the toolkit's own
        // answer.
        toolkit().answers().capabilities.clear();
        if (c.snapshot)
            toolkit().answers().capabilities[Cap::Snapshot] = *c.snapshot;
        if (c.animation)
            toolkit().answers().capabilities[Cap::Animation] = *c.animation;
        Reply reply = run(white);
        const std::string label = std::to_string(c.snapshot ? int(*c.snapshot) : -1) + "/" +
                                  std::to_string(c.animation ? int(*c.animation) : -1);
        if (c.unread) {
            EXPECT_TRUE(reply.ok) << label;
            EXPECT_EQ(reply.data, (nlohmann::json{{"unread", {"pixel"}}})) << label;
        } else {
            EXPECT_FALSE(reply.ok) << label;
            EXPECT_EQ(reply.error.value_or(""), "\"box\" at (0.5, 0.5): #000000 ≠ #ffffff") << label;
        }
    }
    // A place past the element is not clamped to it: here, past the window's edge.
    toolkit().answers().capabilities.clear();
    // The colour asked for is the box's own black: clamping the place to the box would make this
    // step pass. At scale 1 the pixel is frame.x plus 1.5 widths.
    expect_failure(R"({"op":"sample_pixel","id":"box","x":1.5,"y":0.5,"color":"#000000"})",
                   "\"box\": (" + std::to_string(std::uint64_t(frame.x + 1.5 * frame.width)) + ", " +
                       std::to_string(std::uint64_t(frame.y + 0.5 * frame.height)) +
                       ") is outside the capture",
                   false);
}

} // namespace
} // namespace zox_script
