/*
 * Runs dialogs as coroutines that wait in present::present, in native mode, where the toolkit is
 * told to show them, and in scripted mode, where they wait unseen. A test starts ask as a task,
 * answers by respond_presentation, by a Presented event or from the toolkit's own present call,
 * and then lets run_due carry the answer into its optional. Aborted and never started requests
 * must leave nothing pending and nothing on screen. The mode is state of the thread, so the
 * fixture puts it back after each test.
 */
#include "task_support.h"
#include "tree_support.h"

#include "zox_core/present/present.h"

#include "zox_async/coro/async.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace zox_core {
namespace {

using present::PresentationMode;
using zox_spec::PresentResult;
using zox_spec::PresentSpec;

PresentSpec alert(std::string message) {
    return PresentSpec{PresentSpec::Alert{std::move(message), std::nullopt, {}, 0}};
}
PresentResult button(std::size_t i) {
    return PresentResult{PresentResult::Button{i}};
}

// The spec is taken by value, so the coroutine frame owns it while the dialog is open. The answer
// is a bare pointer: the optional must outlive the task, and it stays empty until the dialog is
// answered.
zox_async::Async<void> ask(PresentSpec spec, std::optional<PresentResult> *answer) {
    *answer = co_await present::present(std::move(spec));
}

class Dialogs : public testing::TreeTest {
protected:
    // Runs work already due on the platform, so that a later run_due in a test body deals with
    // that test's own tasks.
    void SetUp() override {
        testing::TreeTest::SetUp();
        testing::test_platform().run_due();
    }
    // The order matters: tasks end first, because a dialog still pending would make the change
    // back to native mode refused. The tree goes last, after timers still queued have been played
    // out.
    void TearDown() override {
        present::shutdown_tasks();
        present::resume_tasks_after_remount();
        testing::test_platform().advance(1'000'000);
        (void)present::set_presentation_mode(PresentationMode::Native);
        testing::TreeTest::TearDown();
    }
};

TEST(DialogMode, OnlyExactlyScriptedIsScripted) {
    struct Case {
        const char *value; // null: unset
        PresentationMode mode;
    };
    // The match is exact: another case, a space on either side or a byte that is not valid UTF-8
    // all give native mode, as does an unset variable.
    for (Case c : {Case{"scripted", PresentationMode::Scripted}, Case{"Scripted", PresentationMode::Native},
                   Case{" scripted", PresentationMode::Native}, Case{"scripted ", PresentationMode::Native},
                   Case{"\xFF", PresentationMode::Native}, Case{nullptr, PresentationMode::Native}}) {
        if (c.value)
            setenv("ZOX_TEST_DIALOGS", c.value, 1);
        else
            unsetenv("ZOX_TEST_DIALOGS");
        // Each row needs a fresh thread to have its mode decided anew. Joining it at once also
        // keeps the next setenv from running while that thread reads the environment.
        PresentationMode seen{};
        std::thread([&] { seen = present::presentation_mode(); }).join(); // decided once per thread
        EXPECT_EQ(seen, c.mode) << (c.value ? c.value : "unset");
    }
    unsetenv("ZOX_TEST_DIALOGS");
}

TEST_F(Dialogs, ScriptedDialogsWaitForRespondAndShowNothing) {
    ASSERT_TRUE(present::set_presentation_mode(PresentationMode::Scripted));
    std::optional<PresentResult> first, second;
    // A task runs up to its first wait inside this call, so both dialogs are registered, in this
    // order, before the checks below.
    present::task(ask(alert("one"), &first));
    present::task(ask(alert("two"), &second));
    EXPECT_EQ(toolkit().count("present"), 0u);
    auto newest = present::pending_presentation();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->second, alert("two"));
    // Changing the mode is refused while dialogs are pending; the same mode is not.
    EXPECT_TRUE(present::set_presentation_mode(PresentationMode::Scripted));
    auto refused = present::set_presentation_mode(PresentationMode::Native);
    // Stops the test here on a success, since error() may be read only when there is an error.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "answer pending dialogs with respond before changing dialog_mode");
    EXPECT_TRUE(present::respond_presentation(newest->first, button(1)));
    // The first response used up the id. A second one is turned down and cannot replace button 1.
    EXPECT_FALSE(present::respond_presentation(newest->first, button(2)));
    testing::test_platform().run_due();
    EXPECT_EQ(second, button(1));
    EXPECT_FALSE(first);
    // With "two" answered, the pending dialog is now "one", the older of the pair.
    present::respond_presentation(present::pending_presentation()->first, button(0));
    testing::test_platform().run_due();
    EXPECT_EQ(first, button(0));
    EXPECT_TRUE(present::set_presentation_mode(PresentationMode::Native));
    EXPECT_EQ(toolkit().count("dismiss"), 0u);
}

TEST_F(Dialogs, NativeDialogsAreShownAnsweredByEventAndDismissedWhenRespondedFor) {
    std::optional<PresentResult> a, b;
    present::task(ask(alert("a"), &a));
    present::task(ask(alert("b"), &b));
    ASSERT_EQ(toolkit().app().presented.size(), 2u);
    auto [id_a, spec_a] = toolkit().app().presented[0];
    auto id_b = toolkit().app().presented[1].first;
    EXPECT_EQ(spec_a, alert("a"));
    // The toolkit reports the user's choice to the application node, and the id inside the event
    // picks the dialog.
    toolkit().send(zox_spec::NodeId::application(), zox_spec::Event::Presented{id_a, button(3)});
    testing::test_platform().run_due();
    EXPECT_EQ(a, button(3));
    EXPECT_TRUE(present::respond_presentation(id_b, button(4)));
    testing::test_platform().run_due();
    EXPECT_EQ(b, button(4));
    // Dialog a was closed by the user, so it needs no dismiss. Dialog b was answered from code
    // while still on screen and has to be taken down.
    EXPECT_EQ(toolkit().app().dismissed, (std::vector<std::uint64_t>{id_b}));
}

TEST_F(Dialogs, AnAnswerGivenInsidePresentCompletesTheFirstPoll) {
    // The toolkit will answer from within its present call, so the task finishes without run_due.
    toolkit().answers().present = button(7);
    std::optional<PresentResult> answer;
    auto h = present::task(ask(alert("now"), &answer));
    EXPECT_TRUE(h.is_finished());
    EXPECT_EQ(answer, button(7));
    EXPECT_FALSE(present::pending_presentation());
}

// Registration happens at the first poll, not when present is called, so dropping the future here
// has nothing to undo.
TEST_F(Dialogs, AFutureDroppedUnpolledRegistersNothing) {
    { auto f = present::present(alert("never")); }
    EXPECT_FALSE(present::pending_presentation());
    EXPECT_EQ(toolkit().count("present"), 0u);
}

TEST_F(Dialogs, AnAbortedTaskWithdrawsItsDialogAndTakesItOffScreen) {
    std::optional<PresentResult> answer;
    auto h = present::task(ask(alert("save?"), &answer));
    ASSERT_EQ(toolkit().app().presented.size(), 1u);
    std::uint64_t id = toolkit().app().presented[0].first;
    h.abort();
    EXPECT_FALSE(present::pending_presentation());
    EXPECT_EQ(toolkit().app().dismissed, (std::vector<std::uint64_t>{id}));
    // A late answer finds nothing; the mode may change again.
    present::resolve_presentation(id, button(0));
    EXPECT_TRUE(present::set_presentation_mode(PresentationMode::Scripted));
    // Scripted: withdrawn without a dismiss, and no longer blocking a mode change.
    auto g = present::task(ask(alert("scripted"), &answer));
    // Nothing was shown in scripted mode, so the dismissed list keeps the single entry of the
    // native dialog above.
    g.abort();
    EXPECT_TRUE(present::set_presentation_mode(PresentationMode::Native));
    EXPECT_EQ(toolkit().app().dismissed.size(), 1u);
}

TEST_F(Dialogs, ADialogDroppedInsideATreeAccessIsDismissedAfterIt) {
    std::optional<PresentResult> answer;
    auto h = present::task(ask(alert("busy"), &answer));
    std::uint64_t id = toolkit().app().presented.at(0).first;
    with_tree([&](TreeOps &) {
        // The tree is borrowed here, so the dismiss is put off until with_tree has returned.
        h.abort();
        EXPECT_TRUE(toolkit().app().dismissed.empty()); // never into a busy tree
    });
    EXPECT_EQ(toolkit().app().dismissed, (std::vector<std::uint64_t>{id}));
}

TEST(DialogsWithoutTree, NativeModeNeedsATree) {
    testing::test_platform();
    present::init_presentation_mode(PresentationMode::Native);
    std::optional<PresentResult> answer;
    try {
        // The first poll runs inside task, so the exception thrown for the missing tree comes out
        // of this call.
        present::task(ask(alert("x"), &answer));
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "zox: no tree installed on this thread");
    }
}

} // namespace
} // namespace zox_core
