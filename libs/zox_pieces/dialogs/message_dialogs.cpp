/*
 * Builds the confirmation and prompt dialogs and turns the answer into a bool or an optional text.
 * The builder methods consume the dialog and hand it back, so calls are chained on a temporary.
 * into_future moves the finished dialog into a presentation spec, and a coroutine presents that
 * spec and reads the answer.
 */
#include "zox_pieces/dialogs/message_dialogs.h"

#include "zox_localization/locale/state.h"

#include "zox_reactive/untrack.h"

namespace zox_pieces::dialogs {

using zox_spec::PresentResult;
using zox_spec::PresentSpec;

namespace {

// Read untracked, so that building a dialog inside a reactive computation does not make that
// computation depend on the locale.
std::string title_for(std::string_view key) {
    return zox_reactive::untrack([&] { return zox_localization::t(key); });
}

// The specs are built before the coroutine bodies, which only await them:
// g++ 12 mishandles some temporaries that live across a suspension.
PresentSpec confirm_spec(Confirm dialog) {
    // The order is a contract with run_confirm: cancel has index 0 and confirm index 1, so
    // swapping them would turn a cancel into a yes.
    std::vector<zox_spec::PresentButton> buttons;
    buttons.push_back({std::move(dialog.cancel_title), ButtonRole::Cancel});
    buttons.push_back({std::move(dialog.confirm_title),
                       dialog.is_destructive ? ButtonRole::Destructive : ButtonRole::Default});
    return PresentSpec{
        PresentSpec::Alert{std::move(dialog.headline), std::move(dialog.detail), std::move(buttons), 0}};
}

PresentSpec prompt_spec(Prompt dialog) {
    return PresentSpec{PresentSpec::TextPrompt{
        std::move(dialog.headline), std::move(dialog.placeholder), std::move(dialog.initial_text),
        std::move(dialog.confirm_title), std::move(dialog.cancel_title), std::move(dialog.detail)}};
}

zox_async::Async<bool> run_confirm(PresentSpec spec) {
    PresentResult answer = co_await zox_core::present::present(std::move(spec));
    // Null when the answer is no button press, which then counts as a no, just like index 0.
    auto *pressed = std::get_if<PresentResult::Button>(&answer.answer);
    co_return pressed && pressed->index == 1;
}

zox_async::Async<std::optional<std::string>> run_prompt(PresentSpec spec) {
    PresentResult answer = co_await zox_core::present::present(std::move(spec));
    // An empty entry still takes this branch, so callers can tell it from a cancelled prompt.
    if (auto *text = std::get_if<PresentResult::Text>(&answer.answer))
        co_return std::move(text->text);
    co_return std::nullopt;
}

} // namespace

Confirm Confirm::message(TextSource text) && {
    detail = text.initial();
    return std::move(*this);
}

Confirm Confirm::destructive(bool on) && {
    is_destructive = on;
    return std::move(*this);
}

zox_async::BoxFuture<bool> Confirm::into_future() && {
    // The strings are moved out of the dialog here, so it must not be used again.
    return std::make_unique<zox_async::Async<bool>>(run_confirm(confirm_spec(std::move(*this))));
}

Prompt Prompt::message(TextSource text) && {
    detail = text.initial();
    return std::move(*this);
}

Prompt Prompt::initial(TextSource text) && {
    initial_text = text.initial();
    return std::move(*this);
}

zox_async::BoxFuture<std::optional<std::string>> Prompt::into_future() && {
    return std::make_unique<zox_async::Async<std::optional<std::string>>>(
        run_prompt(prompt_spec(std::move(*this))));
}

Confirm confirm(TextSource headline) {
    return Confirm{headline.initial(), title_for("zox_ok"), title_for("zox_cancel"), std::nullopt, false};
}

Prompt prompt(TextSource headline) {
    return Prompt{headline.initial(), {}, {}, title_for("zox_ok"), title_for("zox_cancel"), std::nullopt};
}

} // namespace zox_pieces::dialogs
