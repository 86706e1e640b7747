// Dialogs on the real window: a click presents GTK's alert, the answer the
// user gives comes back to the code that asked, and a prompt hands back the
// entered text.
#include "case_support.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/dialogs/message_dialogs.h"
#include "zox_pieces/leaves/button.h"
#include "zox_pieces/leaves/label.h"

#include "zox_core/present/task.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

struct DialogState {
    std::optional<Signal<std::string>> outcome;
};

zox_async::Async<void> ask_to_delete(Signal<std::string> outcome) {
    auto answer = p::dialogs::confirm("Delete the draft?")
                      .message("It cannot be restored.")
                      .destructive(true)
                      .into_future();
    bool yes = co_await std::move(answer);
    outcome.set(yes ? "Deleted" : "Kept");
}

zox_async::Async<void> ask_to_rename(Signal<std::string> outcome) {
    auto answer = p::dialogs::prompt("Rename the draft").initial("draft.md").into_future();
    std::optional<std::string> name = co_await std::move(answer);
    outcome.set(name ? "Renamed to " + *name : "Not renamed");
}

Body dialogs_answer(Drive d) {
    GALLERY_STEP(d.dialogs_scripted(false));
    GALLERY_STEP(d.tap("delete"));
    GALLERY_STEP(d.assert_presented("Delete the draft?"));
    GALLERY_STEP(d.respond(0)); // Cancel comes first
    GALLERY_STEP(d.assert_text("outcome", "Kept"));
    GALLERY_STEP(d.tap("delete"));
    GALLERY_STEP(d.assert_presented("Delete the draft?"));
    GALLERY_STEP(d.respond(1));
    GALLERY_STEP(d.assert_text("outcome", "Deleted"));
    GALLERY_STEP(d.tap("rename"));
    GALLERY_STEP(d.assert_presented("Rename the draft"));
    GALLERY_STEP(d.respond_text("notes.md"));
    GALLERY_STEP(d.assert_text("outcome", "Renamed to notes.md"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(dialogs_hand_back_the_answer) {
    auto s = std::make_shared<DialogState>();
    Case c = with_page(Case{}.proves_duty("dialogs").require(zox_spec::Cap::Dialogs).shot("start"), [s] {
        s->outcome = Signal<std::string>("Nothing asked");
        Signal<std::string> outcome = *s->outcome;
        return p::column(p::button("Delete…")
                             .action([outcome] { zox_core::present::task(ask_to_delete(outcome)); })
                             .id("delete"),
                         p::button("Rename…")
                             .action([outcome] { zox_core::present::task(ask_to_rename(outcome)); })
                             .id("rename"),
                         p::label(outcome).id("outcome"))
            .spacing(12);
    });
    return with_body(std::move(c), [](Drive d) { return dialogs_answer(std::move(d)); });
}

} // namespace zox_gallery::cases
