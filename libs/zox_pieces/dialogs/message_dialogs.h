#pragma once
// Alerts, confirmations and prompts as awaitable values, presented exactly as
// the file panels are. Every text is read once, when its builder runs.
#include "zox_pieces/sources/text_source.h"

#include "zox_core/present/present.h"

#include "zox_spec/dialog/present_result.h"
#include "zox_spec/dialog/present_spec.h"

#include "zox_async/coro/async.h"
#include "zox_async/future/future.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zox_pieces::dialogs {

using zox_spec::ButtonRole;

template <class T> struct AlertButton {
    std::string title;
    ButtonRole role = ButtonRole::Default;
    std::optional<T> value;
};

// An alert whose buttons carry values of T. With no buttons the toolkit shows
// its own single button and the alert always gives nothing: awaiting it waits
// until it is gone.
template <class T = std::monostate> struct Alert {
    std::string headline;
    std::vector<AlertButton<T>> buttons;
    std::optional<std::string> detail;
    std::uint8_t flag = 0; // carried into the presentation unchanged

    // The smaller explanatory text under the headline; a second call replaces the first.
    Alert message(TextSource text) && {
        detail = text.initial();
        return std::move(*this);
    }
    Alert button(TextSource title, ButtonRole role, std::optional<T> value = std::nullopt) && {
        buttons.push_back(AlertButton<T>{title.initial(), role, std::move(value)});
        return std::move(*this);
    }
    // The value of the pressed button; nothing for an index past the buttons,
    // a button without a value, or any other answer.
    zox_async::BoxFuture<std::optional<T>> into_future() &&;
};

template <class T = std::monostate> Alert<T> alert(TextSource headline) {
    return Alert<T>{headline.initial(), {}, std::nullopt, 0};
}

// Yes or no: Cancel first (role cancel), then the confirm button (role
// destructive when destructive is set, else default).
struct Confirm {
    std::string headline;
    std::string confirm_title;
    std::string cancel_title;
    std::optional<std::string> detail;
    bool is_destructive = false;

    Confirm message(TextSource text) &&;
    Confirm destructive(bool on) &&;
    // True exactly when the confirm button (index 1) was pressed.
    zox_async::BoxFuture<bool> into_future() &&;
};

// One line of text; confirm button first, then cancel.
struct Prompt {
    std::string headline;
    std::string placeholder;
    std::string initial_text;
    std::string confirm_title;
    std::string cancel_title;
    std::optional<std::string> detail;

    Prompt message(TextSource text) &&;
    // The field's initial content (the placeholder stays).
    Prompt initial(TextSource text) &&;
    // The entered text, an empty one too; nothing for any other answer.
    zox_async::BoxFuture<std::optional<std::string>> into_future() &&;
};

// The button titles come from "zox_ok" and "zox_cancel" in the current locale.
Confirm confirm(TextSource headline);
Prompt prompt(TextSource headline);

namespace detail {

// The spec is built before the coroutine body, which only awaits it: g++ 12
// mishandles some temporaries that live across a suspension.
template <class T>
zox_async::Async<std::optional<T>> run_alert(zox_spec::PresentSpec spec,
                                             std::vector<std::optional<T>> values) {
    zox_spec::PresentResult answer = co_await zox_core::present::present(std::move(spec));
    auto *pressed = std::get_if<zox_spec::PresentResult::Button>(&answer.answer);
    if (!pressed || pressed->index >= values.size())
        co_return std::nullopt;
    co_return std::exchange(values[pressed->index], std::nullopt);
}

} // namespace detail

template <class T> zox_async::BoxFuture<std::optional<T>> Alert<T>::into_future() && {
    // Titles and roles are shown; the values wait, in the same order, for the answer.
    std::vector<zox_spec::PresentButton> shown;
    std::vector<std::optional<T>> values;
    for (auto &entry : buttons) {
        shown.push_back(zox_spec::PresentButton{std::move(entry.title), entry.role});
        values.push_back(std::move(entry.value));
    }
    zox_spec::PresentSpec spec{
        zox_spec::PresentSpec::Alert{std::move(headline), std::move(detail), std::move(shown), flag}};
    return std::make_unique<zox_async::Async<std::optional<T>>>(
        detail::run_alert<T>(std::move(spec), std::move(values)));
}

} // namespace zox_pieces::dialogs
