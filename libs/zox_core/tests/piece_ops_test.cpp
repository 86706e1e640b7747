/*
 * Checks two things: how an operation registered under a piece name is found and run through a
 * node, and how signals kept per thread survive the scope in which they were first touched. A
 * handler gets the node, the argument string and a reply callback, and its result comes back
 * through that callback rather than as a return value. The boolean from piece_operation tells
 * whether a handler was found. The signal test runs on a thread of its own and does not use the
 * fixture.
 */
#include "tree_support.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/piece_ops/piece_ops.h"
#include "zox_core/testing/gtest_failure_sink.h"
#include "zox_core/testing/tree_harness.h"

#include <gtest/gtest.h>

#include <thread>

namespace zox_core {
namespace {

using namespace test;

class PieceOperations : public testing::TreeTest {};

// Wraps a lambda in a shared pointer to a const function, the form in which these tests hand
// handlers to register_piece_operation.
piece_ops::Handler handler(std::function<void(RNode, std::string, piece_ops::Reply)> f) {
    return std::make_shared<const std::function<void(RNode, std::string, piece_ops::Reply)>>(std::move(f));
}

TEST_F(PieceOperations, ALaterRegistrationReplacesAndTheRegistryIsFreeDuringTheCall) {
    RNode web = leaf(root(), "zox.piece.webview");
    std::vector<std::string> calls;
    piece_ops::register_piece_operation(
        "zox.piece.webview", "zox.webview.eval",
        handler([&](RNode, std::string, piece_ops::Reply) { calls.push_back("first"); }));
    // Same piece and operation name as above, so this handler takes the earlier one's place: the
    // log ends up with "second 1+1" and no "first".
    piece_ops::register_piece_operation("zox.piece.webview", "zox.webview.eval",
                                        handler([&](RNode node, std::string arg, piece_ops::Reply reply) {
                                            calls.push_back("second " + arg);
                                            EXPECT_EQ(node, web);
                                            // Registering from inside a handler does not meet a borrowed
                                            // registry.
                                            piece_ops::register_piece_operation(
                                                "zox.piece.webview", "other",
                                                handler([](RNode, std::string, piece_ops::Reply) {}));
                                            reply(std::string("done"));
                                        }));
    std::optional<std::expected<std::string, std::string>> answer;
    // The handler replies before it returns, so the answer is already set when the call comes
    // back.
    EXPECT_TRUE(piece_ops::piece_operation(web, "zox.webview.eval", "1+1", [&](auto r) { answer = r; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"second 1+1"}));
    EXPECT_EQ(answer, (std::expected<std::string, std::string>("done")));
}

TEST_F(PieceOperations, UnknownNodeOrOperationNeverCallsTheReply) {
    RNode text = label(root());
    bool replied = false;
    EXPECT_FALSE(piece_ops::piece_operation(text, "zox.webview.eval", "", [&](auto) { replied = true; }));
    // A key no node in this tree has. It gives false, just as a live node without the operation
    // does.
    EXPECT_FALSE(
        piece_ops::piece_operation(RNode{999, 1}, "zox.webview.eval", "", [&](auto) { replied = true; }));
    EXPECT_FALSE(replied);
}

TEST(ThreadSignals, GlobalSignalsOutliveChildScopes) {
    // A thread of its own, so the signals are first made here, inside the child scope.
    std::thread([] {
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([] {
            // Created first inside a child scope, yet owned by the root one.
            appearance::palette_signal();
            appearance::text_scale_epoch_signal();
        });
        // Ends the child scope. Signals owned by it would be dead from here on, which the next
        // check rules out.
        scope.dispose();
        EXPECT_TRUE(appearance::palette_signal().is_alive());
        // Measured against the value read just before, so the test relies on the step of one and
        // not on a starting value.
        std::uint64_t before = appearance::text_scale_epoch_signal().get_untracked();
        appearance::bump_text_scale_epoch();
        EXPECT_EQ(appearance::text_scale_epoch_signal().get_untracked(), before + 1);
        // The dark-mode signal starts from the installed toolkit's answer.
        testing::TreeHarness harness(100, 100, testing::gtest_failure_sink());
        EXPECT_EQ(appearance::dark_mode_signal().get_untracked(), harness.toolkit().dark_mode());
    }).join();
}

} // namespace
} // namespace zox_core
