/*
 * Runs the message and file dialogs without a native window. A dialog's future is started as a
 * main-thread task, the test looks at the description that waits, and an answer given by script
 * completes the task and fills its slot. Saves go through a staged copy in a scratch folder: the
 * bytes are written there before the panel opens, copied to the chosen place after the answer, and
 * the staged file is then removed. The save tests therefore compare folder contents as well as
 * results, also when a write fails or the task ends early.
 */
#include "dialogs_support.h"

#include "zox_pieces/dialogs/file_dialogs.h"
#include "zox_pieces/dialogs/message_dialogs.h"

#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"

#include "zox_spec/services/present/app_temp_dir.h"

#include "zox_localization/locale/state.h"
#include "zox_localization_ui/text/localized_text.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include "zox_process/text/utf8.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace zox_pieces::test {
namespace {

namespace present = zox_core::present;
using namespace zox_pieces::dialogs;
using zox_spec::FileFilter;
using zox_spec::PresentButton;
using zox_spec::PresentResult;
using zox_spec::PresentSpec;

// Buttons are answered by index, counted from zero in the order the dialog lists them, so 1 is the
// second button.
PresentResult button(std::size_t i) {
    return PresentResult{PresentResult::Button{i}};
}
PresentResult typed(std::string text) {
    return PresentResult{PresentResult::Text{std::move(text)}};
}
PresentResult chosen(std::vector<std::string> paths) {
    return PresentResult{PresentResult::Paths{std::move(paths)}};
}
PresentResult dismissed() {
    return PresentResult{PresentResult::Dismissed{}};
}

Bytes bytes_of(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

// Puts presentation into scripted mode, fixes the locale and gives staging a folder of its own for
// each test. TearDown ends open tasks first, while that folder still exists, because a waiting
// save removes its staged file when it is dropped.
class Dialogs : public zox_core::testing::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Work already due on the shared test platform runs now and not in the middle of this
        // test.
        zox_core::testing::test_platform().run_due();
        // In scripted mode a dialog waits as a pending description until respond_presentation
        // answers it. Without it no test here could answer, so a refusal ends the setup.
        ASSERT_TRUE(present::set_presentation_mode(present::PresentationMode::Scripted));
        // Default titles such as "Cancel", "Open" and "Save" come from the locale, and the
        // expected descriptions spell them in English.
        zox_localization::set_locale("en");
        staging_.emplace();
        zox_spec::set_app_temp_dir(staging_->path());
    }
    void TearDown() override {
        present::shutdown_tasks();
        // The shutdown above also stops new tasks from running, so they are allowed again for the
        // next test.
        present::resume_tasks_after_remount();
        zox_core::testing::test_platform().advance(1'000'000);
        (void)present::set_presentation_mode(present::PresentationMode::Native);
        // The override goes before the folder is deleted, so the setting never names a folder that
        // no longer exists.
        zox_spec::set_app_temp_dir(std::nullopt);
        zox_localization::set_locale("en");
        staging_.reset();
        TreeTest::TearDown();
    }

    // The dialog waiting for its answer (the newest one).
    PresentSpec waiting() {
        auto pending = present::pending_presentation();
        EXPECT_TRUE(pending);
        return pending ? pending->second : PresentSpec{PresentSpec::ChooseFolder{"none"}};
    }
    // Running the due work lets the waiting task continue, so callers can read its slot right
    // after this returns. A failed assertion leaves only this helper; the calling test goes on.
    void answer(PresentResult result) {
        auto pending = present::pending_presentation();
        ASSERT_TRUE(pending);
        ASSERT_TRUE(present::respond_presentation(pending->first, std::move(result)));
        zox_core::testing::test_platform().run_due();
    }
    const fs::path &staging() const { return staging_->path(); }
    // The staged copy of the save that waits: the save panel's extra text.
    fs::path staged_path() {
        auto spec = waiting();
        auto *save = std::get_if<PresentSpec::SaveFile>(&spec.form);
        EXPECT_TRUE(save);
        // If another kind of dialog waits, the expectation has failed and the caller gets an empty
        // path.
        return save ? fs::path(save->extra_text) : fs::path();
    }

    // Optional, so that each test gets a new folder and TearDown decides when it is removed.
    std::optional<ScratchFolder> staging_;
};

// --- alerts, confirmations, prompts ---------------------------------------------------------------

TEST_F(Dialogs, ConfirmIsTrueOnlyForTheConfirmButton) {
    struct Case {
        PresentResult answer;
        bool confirmed;
    };
    // Cancel is listed first, which makes the confirm button index 1. Index 2 is past the end, and
    // the typed "1" shows that a text naming the index does not count as a press.
    for (const Case &c : {Case{button(1), true}, Case{button(0), false}, Case{dismissed(), false},
                          Case{button(2), false}, Case{typed("1"), false}, Case{chosen({"/a"}), false}}) {
        auto started = start(confirm("Delete?").into_future());
        // The slot has two levels: the outer optional says whether the future has completed, and
        // the value inside is the dialog's result.
        EXPECT_FALSE(*started.out);
        answer(c.answer);
        ASSERT_TRUE(*started.out);
        EXPECT_EQ(**started.out, c.confirmed);
    }
}

TEST_F(Dialogs, ConfirmListsCancelFirstAndMarksADestructiveConfirm) {
    struct Case {
        bool destructive;
        zox_spec::ButtonRole confirm_role;
    };
    for (Case c :
         {Case{false, zox_spec::ButtonRole::Default}, Case{true, zox_spec::ButtonRole::Destructive}}) {
        // The second message replaces the first, so only "It cannot be undone" is expected.
        auto started = start(confirm("Delete?")
                                 .message("first")
                                 .message("It cannot be undone")
                                 .destructive(c.destructive)
                                 .into_future());
        PresentSpec expected{PresentSpec::Alert{
            "Delete?",
            "It cannot be undone",
            {PresentButton{"Cancel", zox_spec::ButtonRole::Cancel}, PresentButton{"OK", c.confirm_role}},
            0}};
        EXPECT_EQ(waiting(), expected);
        answer(dismissed());
    }
}

TEST_F(Dialogs, APromptGivesAnyTypedTextAndNothingOtherwise) {
    struct Case {
        PresentResult answer;
        std::optional<std::string> text;
    };
    // An empty text is still an answer and comes back as "". Only the other kinds of answer give
    // nothing.
    for (const Case &c : {Case{typed("Ada"), "Ada"}, Case{typed(""), ""}, Case{dismissed(), std::nullopt},
                          Case{button(0), std::nullopt}, Case{chosen({"/a"}), std::nullopt}}) {
        auto started = start(prompt("Name").into_future());
        answer(c.answer);
        ASSERT_TRUE(*started.out);
        EXPECT_EQ(**started.out, c.text);
    }
}

TEST_F(Dialogs, APromptShowsItsFieldsConfirmTitleFirst) {
    auto started = start(prompt("Rename").message("New name").initial("draft.md").into_future());
    // The message is the last field of the description, after both button titles, and the second
    // field stays empty.
    EXPECT_EQ(waiting(),
              (PresentSpec{PresentSpec::TextPrompt{"Rename", "", "draft.md", "OK", "Cancel", "New name"}}));
    answer(dismissed());
}

TEST_F(Dialogs, AnAlertGivesThePressedButtonsValueOnce) {
    struct Case {
        PresentResult answer;
        std::optional<int> value;
    };
    // Button 1 was added without a value, so pressing it gives nothing, just like a dismissal.
    // Indexes 3 and 99 are past the three buttons and must not be looked up.
    for (const Case &c : {Case{button(0), 10}, Case{button(2), 30}, Case{button(1), std::nullopt},
                          Case{button(3), std::nullopt}, Case{button(99), std::nullopt},
                          Case{dismissed(), std::nullopt}, Case{typed("x"), std::nullopt}}) {
        auto dialog = alert<int>("Keep changes?")
                          .message("Unsaved")
                          .button("Keep", zox_spec::ButtonRole::Default, 10)
                          .button("Later", zox_spec::ButtonRole::Cancel)
                          .button("Discard", zox_spec::ButtonRole::Destructive, 30);
        auto started = start(std::move(dialog).into_future());
        EXPECT_EQ(
            waiting(),
            (PresentSpec{PresentSpec::Alert{"Keep changes?",
                                            "Unsaved",
                                            {PresentButton{"Keep", zox_spec::ButtonRole::Default},
                                             PresentButton{"Later", zox_spec::ButtonRole::Cancel},
                                             PresentButton{"Discard", zox_spec::ButtonRole::Destructive}},
                                            0}}));
        answer(c.answer);
        ASSERT_TRUE(*started.out);
        EXPECT_EQ(**started.out, c.value);
    }
}

TEST_F(Dialogs, AnAlertWithoutButtonsGivesNothingWhateverTheAnswer) {
    struct Case {
        PresentResult answer;
        std::optional<std::string> detail;
    };
    for (const Case &c : {Case{button(0), std::nullopt}, Case{button(1), "Written to disk"},
                          Case{dismissed(), "Written to disk"}}) {
        auto dialog = alert("Saved");
        // Without this call the detail is absent from the description, which is different from an
        // empty text.
        if (c.detail)
            dialog = std::move(dialog).message(*c.detail);
        auto started = start(std::move(dialog).into_future());
        EXPECT_EQ(waiting(), (PresentSpec{PresentSpec::Alert{"Saved", c.detail, {}, 0}}));
        const PresentResult &r = c.answer;
        answer(r);
        ASSERT_TRUE(*started.out);
        // The future has completed, but the result inside is empty even for button(0), as there is
        // no button to take a value from.
        EXPECT_FALSE(**started.out);
    }
}

TEST_F(Dialogs, NothingIsPresentedBeforeTheFirstPoll) {
    {
        // A future does its work only once it is awaited. Both are destroyed unawaited at the end
        // of this block, so no dialog may appear and the save may not have written a staged file.
        auto future = confirm("Quit?").into_future();
        auto save = save_file(bytes_of("x")).into_future();
        EXPECT_FALSE(present::pending_presentation());
    }
    EXPECT_TRUE(names_in(staging()).empty());
    EXPECT_FALSE(present::pending_presentation());
}

TEST_F(Dialogs, TextsAndTitlesAreFixedInTheLocaleOfTheBuilderCall) {
    zox_localization::set_locale("fr");
    // The texts are resolved here, under French. Switching to English before the dialog starts
    // must not change them or the default title "Annuler".
    auto dialog = confirm(zox_localization_ui::tr("zox_save")).message(zox_localization_ui::tr("zox_open"));
    auto panel = open_file();
    zox_localization::set_locale("en");
    auto started = start(std::move(dialog).into_future());
    EXPECT_EQ(waiting(),
              (PresentSpec{PresentSpec::Alert{"Enregistrer",
                                              "Ouvrir",
                                              {PresentButton{"Annuler", zox_spec::ButtonRole::Cancel},
                                               PresentButton{"OK", zox_spec::ButtonRole::Default}},
                                              0}}));
    answer(dismissed());
    // The panel is never started, so its title is read from the builder itself.
    EXPECT_EQ(panel.title, "Ouvrir");
}

TEST_F(Dialogs, BuildersReadTheirTextsOnceAndSubscribeNothing) {
    // A dialog made inside a reaction must not make it run again (and ask again)
    // when a text it read, or the locale of its titles, changes.
    auto scope = zox_reactive::Scope::child();
    zox_reactive::Signal<std::string> text(std::string("first"));
    int runs = 0;
    std::vector<std::string> seen;
    scope.enter([&] {
        // The signal is captured by value and the counters by reference. If a builder read the
        // signal or the locale as a tracked dependency, the changes below would run this effect
        // again.
        zox_reactive::Effect([&, text] {
            ++runs;
            auto c = confirm(text).message(text);
            auto p = prompt(text).initial(text);
            auto a = alert(text).message(text);
            auto panel = open_files();
            auto save = save_file({});
            // Each text given as a signal must already be a plain string here, and the last three
            // entries are titles taken from the locale.
            seen = {c.headline, *c.detail,       p.headline,  p.initial_text, a.headline,
                    *a.detail,  c.confirm_title, panel.title, save.title};
        });
    });
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "first", "first", "first", "first", "first", "OK",
                                              "Open", "Save"}));
    text.set("second");
    zox_localization::set_locale("fr");
    zox_reactive::flush_sync();
    // Both the text and the locale have changed and been flushed, and the effect has still run
    // only once.
    EXPECT_EQ(runs, 1);
    // The effect refers to locals of this test, so its scope ends before they do.
    scope.dispose();
}

// --- open panels --------------------------------------------------------------------------------------

TEST_F(Dialogs, FiltersLoseTheirLeadingDots) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> kept;
    };
    // All leading dots go and inner ones stay: "..md" becomes "md" and ".tar.gz" becomes "tar.gz".
    // A lone dot leaves an empty entry, and neither empty entries nor duplicates are removed.
    for (const Case &c :
         {Case{{".txt", "md"}, {"txt", "md"}}, Case{{"..md", "md", ".md"}, {"md", "md", "md"}},
          Case{{"tar.gz", ".tar.gz"}, {"tar.gz", "tar.gz"}}, Case{{".", ""}, {"", ""}}}) {
        auto one = open_file().filter("Text", c.given);
        ASSERT_EQ(one.filters.size(), 1u);
        EXPECT_EQ(one.filters[0], (FileFilter{"Text", c.kept}));
        // Each call adds a filter after the earlier ones, and one without extensions is kept.
        auto several = open_files().filter("A", c.given).filter("B", {});
        EXPECT_EQ(several.filters, (std::vector<FileFilter>{{"A", c.kept}, {"B", {}}}));
    }
}

TEST_F(Dialogs, OpenPanelsAreDescribedByTheirTitlesAndFilters) {
    auto one = start(open_file().filter("Text", {".txt", "md"}).into_future());
    // The last field tells whether several files may be chosen; open_files below sets it to true.
    EXPECT_EQ(waiting(),
              (PresentSpec{PresentSpec::OpenFile{"Open", {FileFilter{"Text", {"txt", "md"}}}, false}}));
    answer(dismissed());
    auto several = start(open_files().into_future());
    EXPECT_EQ(waiting(), (PresentSpec{PresentSpec::OpenFile{"Open", {}, true}}));
    answer(dismissed());
    auto folder = start(open_folder().into_future());
    EXPECT_EQ(waiting(), (PresentSpec{PresentSpec::ChooseFolder{"Choose Folder"}}));
    answer(dismissed());
}

TEST_F(Dialogs, OpenPanelsTurnChosenPathsIntoLocations) {
    struct Case {
        PresentResult answer;
        std::optional<std::string> first;
        std::vector<std::string> all;
    };
    // A single-file or folder panel takes the first path and ignores the rest. An empty choice
    // counts as a cancel, and so does an answer of the wrong kind, even a typed "/a".
    for (const Case &c : {Case{chosen({"/a", "/b", "file:///c"}), "/a", {"/a", "/b", "file:///c"}},
                          Case{chosen({"/only"}), "/only", {"/only"}}, Case{chosen({}), std::nullopt, {}},
                          Case{dismissed(), std::nullopt, {}}, Case{button(0), std::nullopt, {}},
                          Case{typed("/a"), std::nullopt, {}}}) {
        // The panels run one after another, each answered before the next starts, so each answer
        // meets the panel it is meant for.
        auto one = start(open_file().into_future());
        answer(c.answer);
        auto folder = start(open_folder().into_future());
        answer(c.answer);
        auto several = start(open_files().into_future());
        answer(c.answer);
        ASSERT_TRUE(*one.out && *folder.out && *several.out);
        auto expect_first = c.first ? std::optional(FileUrl(*c.first)) : std::nullopt;
        EXPECT_EQ(**one.out, expect_first);
        EXPECT_EQ(**folder.out, expect_first);
        std::vector<FileUrl> all;
        for (auto &p : c.all)
            all.emplace_back(p);
        // On a cancel the multiple-file panel gives an empty list, where the other two give an
        // empty optional.
        EXPECT_EQ(**several.out, all);
    }
}

// --- saving -------------------------------------------------------------------------------------------

TEST_F(Dialogs, ASaveStagesItsBytesPrivatelyBeforeThePanelOpens) {
    auto started = start(save_file(bytes_of("hello")).suggested_name("my notes?.txt").into_future());
    fs::path staged = staged_path();
    // The panel gets the suggested name unchanged. Only the staged file's name is altered, with
    // the space and the question mark turned into underscores.
    EXPECT_EQ(waiting(), (PresentSpec{PresentSpec::SaveFile{"Save", "my notes?.txt", staged.string(), {}}}));
    EXPECT_EQ(staged.parent_path(), staging());
    std::string name = staged.filename().string();
    // A staged name consists of this prefix with the process id, a unique part and the cleaned
    // suggestion.
    std::string head = "zox-save-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(name.starts_with(head)) << name;
    EXPECT_TRUE(name.ends_with("-my_notes_.txt")) << name;
    EXPECT_GT(name.size(), head.size() + std::string("-my_notes_.txt").size()) << "no unique part: " << name;
    EXPECT_EQ(file_text(staged), "hello");
    // lstat does not follow links, so a link in place of the staged file would fail the
    // regular-file check.
    struct stat st {};
    ASSERT_EQ(::lstat(staged.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Only the owner may read or write the staged bytes while the panel is open.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    answer(dismissed());
}

TEST_F(Dialogs, ACancelledSaveLeavesNoStagedFileAndAConfirmedOneOnlyTheTarget) {
    ScratchFolder target_folder;
    struct Case {
        PresentResult answer;
        bool saved;
    };
    // When two paths come back the first is used, so "/elsewhere" is left alone. The file URL form
    // must end up at the same target as the plain path.
    for (const Case &c : {Case{dismissed(), false}, Case{button(0), false}, Case{chosen({}), false},
                          Case{chosen({(target_folder / "out.txt").string(), "/elsewhere"}), true},
                          Case{chosen({"file://" + (target_folder / "out.txt").string()}), true}}) {
        // Each case starts without the target. Removing a file that does not exist is no error
        // here.
        fs::remove(target_folder / "out.txt");
        auto started = start(save_file(bytes_of("the text")).suggested_name("out.txt").into_future());
        // The staged file exists while the panel still waits, before any answer.
        EXPECT_EQ(names_in(staging()).size(), 1u);
        answer(c.answer);
        ASSERT_TRUE(*started.out);
        SaveOutcome outcome = **started.out;
        // An outcome holds either an error or an optional location. A cancel is a success with an
        // empty location, so the two checks are kept apart.
        ASSERT_TRUE(outcome.has_value()) << outcome.error();
        EXPECT_TRUE(names_in(staging()).empty());
        if (c.saved) {
            auto &paths = std::get<PresentResult::Paths>(c.answer.answer).paths;
            EXPECT_EQ(*outcome, FileUrl(paths.front()));
            EXPECT_EQ(names_in(target_folder.path()), std::set<std::string>{"out.txt"});
            EXPECT_EQ(file_text(target_folder / "out.txt"), "the text");
        } else {
            EXPECT_FALSE(*outcome);
            EXPECT_TRUE(names_in(target_folder.path()).empty());
        }
    }
}

TEST_F(Dialogs, ChoosingTheStagedFileItselfKeepsIt) {
    auto started = start(save_file(bytes_of("kept")).into_future());
    fs::path staged = staged_path();
    // Source and target are the same file here. The usual removal of the staged copy would delete
    // what the user has just saved, so the file has to stay.
    answer(chosen({staged.string()}));
    ASSERT_TRUE(*started.out && (*started.out)->has_value());
    // The three steps go through the filled slot, the outcome without an error, and the chosen
    // location.
    EXPECT_EQ(***started.out, FileUrl(staged.string()));
    EXPECT_EQ(file_text(staged), "kept");
}

TEST_F(Dialogs, AFailedStagingIsAnErrorAndShowsNoPanel) {
    ScratchFolder scratch;
    write_file(scratch / "a-file", "");
    // One folder does not exist and the other is a regular file, so no staged file can be created
    // in either.
    for (fs::path folder : {scratch / "missing", scratch / "a-file"}) {
        zox_spec::set_app_temp_dir(folder);
        auto started = start(save_file(bytes_of("x")).into_future());
        EXPECT_FALSE(present::pending_presentation());
        // The task completes with the error on its own, without any answer from the test.
        ASSERT_TRUE(*started.out);
        ASSERT_FALSE((*started.out)->has_value()) << folder;
        EXPECT_EQ((*started.out)->error().kind, IoErrorKind::Os);
    }
}

TEST_F(Dialogs, AFailedCopyIsAnErrorNotTheLocationNorACancel) {
    ScratchFolder scratch;
    write_file(scratch / "a-file", "");
    struct Case {
        std::string chosen;
        IoError error;
    };
    // The errors follow from the paths: a missing parent folder, a parent that is a regular file,
    // a target that is itself a folder, and a location whose scheme is not a local file.
    for (const Case &c :
         {Case{(scratch / "missing" / "out.txt").string(), IoError::os(ENOENT)},
          Case{(scratch / "a-file" / "out.txt").string(), IoError::os(ENOTDIR)},
          Case{scratch.path().string(), IoError::os(EISDIR)},
          Case{"content://media/1",
               IoError::of(IoErrorKind::Unsupported, "the chosen location is not a local file")}}) {
        auto started = start(save_file(bytes_of("x")).into_future());
        answer(chosen({c.chosen}));
        ASSERT_TRUE(*started.out);
        ASSERT_FALSE((*started.out)->has_value()) << c.chosen;
        EXPECT_EQ((*started.out)->error(), c.error) << c.chosen;
        // The staged copy is removed after a failed copy too, not only after a success or a
        // cancel.
        EXPECT_TRUE(names_in(staging()).empty());
    }
}

// A file-size limit makes every write past it fail as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. Ignoring it makes the write fail with EFBIG
        // instead, so this comes before the limit is lowered.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit changes. The hard limit stays as it was, which allows the destructor
        // to raise the soft one again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // The handler comes back after the old limit, so no write can meet the low limit with the
        // default action in place.
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(Dialogs, AFullDiskDuringTheCopyLeavesTheOldFileWhole) {
    ScratchFolder target_folder;
    fs::path target = target_folder / "notes.txt";
    std::string old_text = "the old notes, which must survive";
    std::string new_text(64 * 1024, 'n');
    write_file(target, old_text);
    // The 65536 bytes are staged here, before the limit applies, so only the later copy runs into
    // it.
    auto started = start(save_file(bytes_of(new_text)).into_future());
    {
        // The limit covers the answer alone, during which the copy runs. It is lifted before the
        // test writes or checks anything else.
        FileSizeLimit full(4096);
        answer(chosen({target.string()}));
    }
    ASSERT_TRUE(*started.out);
    ASSERT_FALSE((*started.out)->has_value());
    EXPECT_EQ((*started.out)->error(), IoError::os(EFBIG));
    // The old text can survive a copy that breaks off after 4096 bytes only if the target is not
    // overwritten in place.
    EXPECT_EQ(file_text(target), old_text);
    // The half-written new file must not stay beside the target either.
    EXPECT_EQ(names_in(target_folder.path()), std::set<std::string>{"notes.txt"});
    EXPECT_TRUE(names_in(staging()).empty());
}

TEST_F(Dialogs, AFullDiskWhileStagingIsAnErrorWithoutAPanel) {
    // Here the limit is in force before the save starts, so writing the staged file itself fails
    // and no panel may open.
    FileSizeLimit full(4096);
    auto started = start(save_file(Bytes(64 * 1024, 'x')).into_future());
    EXPECT_FALSE(present::pending_presentation());
    ASSERT_TRUE(*started.out);
    ASSERT_FALSE((*started.out)->has_value());
    EXPECT_EQ((*started.out)->error(), IoError::os(EFBIG));
    // What was written up to the limit is removed again.
    EXPECT_TRUE(names_in(staging()).empty());
}

TEST_F(Dialogs, SavingOverAFileKeepsItsPermissions) {
    ScratchFolder target_folder;
    fs::path target = target_folder / "script.sh";
    // The file then gets mode 0750, which differs from the 0600 of a staged file, so a save that
    // passed on the staged mode would show.
    write_file(target, "old");
    ::chmod(target.c_str(), 0750);
    auto started = start(save_file(bytes_of("new")).into_future());
    answer(chosen({target.string()}));
    ASSERT_TRUE(*started.out && (*started.out)->has_value());
    EXPECT_EQ(file_text(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask includes the set-id and sticky bits, so none of those may appear either.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
}

TEST_F(Dialogs, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    ScratchFolder scratch;
    fs::create_directories(scratch / "real");
    fs::create_directories(scratch / "links");
    write_file(scratch / "real" / "doc.md", "old");
    // A relative link to a link: each is read from its own folder.
    fs::create_symlink("../real/doc.md", scratch / "links" / "inner");
    // Saving to "outer" leads to "inner" in the same folder and from there to ../real/doc.md, read
    // from the links folder. The bytes must land in real/doc.md.
    fs::create_symlink("inner", scratch / "links" / "outer");
    auto started = start(save_file(bytes_of("new")).into_future());
    answer(chosen({(scratch / "links" / "outer").string()}));
    ASSERT_TRUE(*started.out);
    ASSERT_TRUE((*started.out)->has_value()) << (*started.out)->error();
    EXPECT_TRUE(fs::is_symlink(scratch / "links" / "outer"));
    EXPECT_TRUE(fs::is_symlink(scratch / "links" / "inner"));
    EXPECT_EQ(file_text(scratch / "real" / "doc.md"), "new");
    // Each folder holds just what the test put there, so no temporary file is left beside the
    // target or the links.
    EXPECT_EQ(names_in(scratch / "real"), std::set<std::string>{"doc.md"});
    EXPECT_EQ(names_in(scratch / "links"), (std::set<std::string>{"inner", "outer"}));
}

TEST_F(Dialogs, TwoSavesOfOneNameNeverShareAStagedFile) {
    ScratchFolder target_folder;
    auto first = start(save_file(bytes_of("first window")).suggested_name("doc.txt").into_future());
    fs::path first_staged = staged_path();
    // The first save still waits, so two staged files for "doc.txt" exist at once. Only the unique
    // part of the name keeps them apart.
    auto second = start(save_file(bytes_of("second")).suggested_name("doc.txt").into_future());
    fs::path second_staged = staged_path();
    EXPECT_NE(first_staged, second_staged);
    EXPECT_EQ(file_text(first_staged), "first window");
    EXPECT_EQ(file_text(second_staged), "second");
    // Answers go to the newest dialog. The first answer therefore completes the second save into
    // b.txt, and the next one completes the first save into a.txt.
    answer(chosen({(target_folder / "b.txt").string()}));
    answer(chosen({(target_folder / "a.txt").string()}));
    ASSERT_TRUE(*first.out && *second.out);
    EXPECT_EQ(file_text(target_folder / "a.txt"), "first window");
    EXPECT_EQ(file_text(target_folder / "b.txt"), "second");
    EXPECT_TRUE(names_in(staging()).empty());
}

TEST_F(Dialogs, ALongNameIsShortenedAtACharacterBoundary) {
    ScratchFolder target_folder;
    std::string long_name;
    for (int i = 0; i < 200; ++i)
        long_name += "é"; // two bytes each
    long_name += ".txt";
    // The name is 200 * 2 + 4 = 404 bytes long, more than the 255 that common file systems allow
    // for one name.
    auto started = start(save_file(bytes_of("x")).suggested_name(long_name).into_future());
    ASSERT_TRUE(present::pending_presentation()) << "staging failed";
    std::string staged_name = staged_path().filename().string();
    EXPECT_LE(staged_name.size(), 255u);
    // A two-byte character that would cross the limit is left out whole, so the name may end one
    // byte short of 255 but no shorter.
    EXPECT_GE(staged_name.size(), 254u);
    EXPECT_TRUE(zox_process::utf8::is_valid(staged_name));
    // Only the staged name is shortened. The panel still suggests the full one.
    EXPECT_EQ(std::get<PresentSpec::SaveFile>(waiting().form).suggested_name, long_name);
    answer(chosen({(target_folder / "short.txt").string()}));
    ASSERT_TRUE(*started.out && (*started.out)->has_value());
    EXPECT_EQ(file_text(target_folder / "short.txt"), "x");
}

TEST_F(Dialogs, ASaveDroppedWhileWaitingRemovesItsStagedFile) {
    auto aborted = start(save_file(bytes_of("draft")).into_future());
    fs::path staged = staged_path();
    ASSERT_TRUE(fs::exists(staged));
    // Aborting drops the waiting future. That alone has to delete the staged file and withdraw the
    // dialog, as no due work is run before the checks.
    aborted.task.abort();
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_FALSE(present::pending_presentation());

    auto at_shutdown = start(save_file(bytes_of("draft")).into_future());
    ASSERT_EQ(names_in(staging()).size(), 1u);
    // Shutting down all tasks must clean up just as the abort of a single one does. TearDown then
    // allows tasks again.
    present::shutdown_tasks();
    EXPECT_TRUE(names_in(staging()).empty());
}

} // namespace
} // namespace zox_pieces::test
