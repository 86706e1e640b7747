/*
 * Shows a dialog for a request id and reports how it ended as a Presented event. present picks the
 * parent window, builds the platform spec for the requested form and hands over a callback that
 * knows the id; that callback turns the raw response into a PresentResult and passes it to answer.
 * The map behind shown_dialogs is the shared state: an id gains an entry in remember and loses it
 * in answer or dismiss, and windows::note_dialog is told of each gain and loss, so the two must
 * change together.
 */
#include "zox_toolkit_appkit/dialogs/present.h"

#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/dialogs.h"

#include <map>

namespace zox_toolkit_appkit::dialogs {
namespace {

namespace pa = platform::appkit;
using zox_spec::PresentResult;

// A function-local static, so the map is built on first use and does not depend on the order in
// which globals are initialised.
std::map<std::uint64_t, pa::DialogHandle> &shown_dialogs() {
    static std::map<std::uint64_t, pa::DialogHandle> m;
    return m;
}

// The active window is the parent if there is one, else the main window. The result can still be
// null, which present handles.
pa::Widget *host() {
    for (pa::Widget *w : windows::all())
        if (pa::app_window_active(w))
            return w;
    return windows::main_window();
}

// The entry goes before the answer, so a failing answer still drops it and
// a later dismiss finds nothing.
void answer(std::uint64_t id, PresentResult result) {
    if (shown_dialogs().erase(id))
        windows::note_dialog(false);
    // The event goes out even when no entry was erased: present answers this way when it has no
    // parent window and nothing was ever remembered.
    emit(zox_spec::NodeId::application(), zox_spec::Event::Presented{id, std::move(result)});
}

// A second dialog under an id already in use closes the first and takes over its entry. The id was
// counted when it was first added, so note_dialog is not called again.
void remember(std::uint64_t id, pa::DialogHandle dialog) {
    auto [it, fresh] = shown_dialogs().try_emplace(id, dialog);
    if (!fresh) {
        pa::dialog_close(it->second);
        it->second = dialog;
    } else {
        windows::note_dialog(true);
    }
}

} // namespace

PresentResult alert_answer(int response, std::size_t buttons) {
    // An alert without buttons is treated as having one, so response 0 still counts as Button 0
    // and not as a dismissal.
    std::size_t count = buttons == 0 ? 1 : buttons;
    if (response < 0 || std::size_t(response) >= count)
        return PresentResult{PresentResult::Dismissed{}};
    return PresentResult{PresentResult::Button{std::size_t(response)}};
}

PresentResult prompt_answer(int response, std::string text) {
    if (response != 0)
        return PresentResult{PresentResult::Dismissed{}};
    return PresentResult{PresentResult::Text{std::move(text)}};
}

std::vector<std::string> suffixes(const std::vector<zox_spec::FileFilter> &filters) {
    std::vector<std::string> out;
    for (const zox_spec::FileFilter &f : filters)
        for (const std::string &ext : f.extensions)
            if (!ext.empty())
                out.push_back(ext);
    return out;
}

void present(std::uint64_t id, const zox_spec::PresentSpec &spec) {
    pa::Widget *parent = host();
    if (!parent) {
        answer(id, PresentResult{PresentResult::Dismissed{}});
        return;
    }
    using S = zox_spec::PresentSpec;
    pa::DialogHandle dialog = std::visit(
        [&](const auto &form) -> pa::DialogHandle {
            using T = std::decay_t<decltype(form)>;
            if constexpr (std::is_same_v<T, S::Alert>) {
                pa::AlertSpec a;
                a.headline = form.message;
                a.detail = form.informative;
                for (const zox_spec::PresentButton &b : form.buttons) {
                    a.buttons.push_back(b.title);
                    // One destructive button is enough to make the whole alert a warning.
                    a.warning = a.warning || b.role == zox_spec::ButtonRole::Destructive;
                }
                std::size_t count = form.buttons.size();
                // The callback takes id and count by value because it may run after present has
                // returned, when form is no longer certain to exist.
                return pa::alert_show(parent, a, [id, count](int response, std::string) {
                    answer(id, alert_answer(response, count));
                });
            } else if constexpr (std::is_same_v<T, S::TextPrompt>) {
                pa::AlertSpec a;
                a.headline = form.message;
                a.detail = form.informative;
                // The order matters: the confirm button has index 0, the one response that
                // prompt_answer turns into text.
                a.buttons = {form.confirm_title, form.cancel_title};
                a.prompt = std::pair{form.placeholder, form.default_text};
                return pa::alert_show(parent, a, [id](int response, std::string text) {
                    answer(id, prompt_answer(response, std::move(text)));
                });
            } else {
                pa::ChooserSpec c;
                c.title = form.message;
                if constexpr (std::is_same_v<T, S::OpenFile>) {
                    c.mode = pa::ChooserSpec::Mode::Open;
                    c.multiple = form.multiple;
                    c.suffixes = suffixes(form.filters);
                } else if constexpr (std::is_same_v<T, S::ChooseFolder>) {
                    c.mode = pa::ChooserSpec::Mode::Folder;
                } else {
                    c.mode = pa::ChooserSpec::Mode::Save;
                    c.suggested_name = form.suggested_name;
                    c.suffixes = suffixes(form.filters);
                }
                return pa::chooser_show(parent, c, [id](std::optional<std::vector<std::string>> paths) {
                    answer(id, paths ? PresentResult{PresentResult::Paths{std::move(*paths)}}
                                     : PresentResult{PresentResult::Dismissed{}});
                });
            }
        },
        spec.form);
    remember(id, dialog);
}

void dismiss(std::uint64_t id) {
    auto it = shown_dialogs().find(id);
    if (it == shown_dialogs().end())
        return;
    // The handle is copied out first, since erasing the entry invalidates the iterator. With the
    // entry gone before the close, an answer raised by closing finds nothing to erase and cannot
    // lower the dialog count twice.
    pa::DialogHandle dialog = it->second;
    shown_dialogs().erase(it);
    windows::note_dialog(false);
    pa::dialog_close(dialog);
}

void *shown(std::uint64_t id) {
    auto it = shown_dialogs().find(id);
    return it == shown_dialogs().end() ? nullptr : it->second;
}

} // namespace zox_toolkit_appkit::dialogs
