// Arms for windows, going back, presented dialogs and size classes.
#include "zox_script/steps/arms.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/nav/nav.h"
#include "zox_core/present/present.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/windows/windows.h"

#include "zox_localization/locale/tags.h"
#include "zox_process/text/debug_text.h"
#include "zox_process/text/utf8.h"
#include "zox_reactive/batch.h"
#include "zox_spec/services/present/app_temp_dir.h"

#include <filesystem>
#include <sstream>

namespace zox_script::arms {

namespace {

// True when no UI transition is running. Native back and resize ask this first, because a result
// read in mid-transition could still change.
bool ui_idle() {
    return zox_core::with_tree([](zox_core::TreeOps &t) { return t.app().ui_idle(); });
}

// A dialog's title: the first text of its description.
std::string title_of(const zox_spec::PresentSpec &spec) {
    // The visitor is generic, so every form of presentation must have a `message` member of the
    // same type; a new form without one does not compile.
    return std::visit([](const auto &form) { return form.message; }, spec.form);
}

// Decodes the bytes and encodes them again, because a native path may hold bytes that are not
// valid UTF-8, while the answer is passed on as text.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    for (char32_t c : zox_process::utf8::decode(bytes))
        zox_process::utf8::append(out, c);
    return out;
}

// Decides what a failed "back" means. A known width other than compact makes it a success; a
// compact or unknown width makes it a failure.
Reply nothing_went_back() {
    auto size = zox_core::ambient::size_class();
    if (size && size->width != zox_spec::WidthClass::Compact)
        return Reply::success(); // a wide layout has nothing to pop
    return Reply::fail("nothing to pop", true);
}

} // namespace

// Closes the named window, or the initial one if none is named. A window that is not found counts
// as closed already, so the step still succeeds.
Reply arm(const s::CloseWindow &op, std::uint32_t) {
    auto window =
        op.window ? zox_core::windows::window_by_key(*op.window) : zox_core::windows::initial_window();
    if (window)
        window->close();
    zox_reactive::flush_sync();
    return Reply::success();
}

// Goes back through the platform's own mechanism with `native`, otherwise through the app's
// navigation. Both end in `nothing_went_back` if nothing moved.
Reply arm(const s::NavBack &op, std::uint32_t) {
    if (op.native) {
        if (!ui_idle())
            return Reply::fail("ui transitions still settling", true);
        if (zox_core::with_tree([](zox_core::TreeOps &t) { return t.native_back(); }))
            return Reply::success();
        return nothing_went_back();
    }
    if (zox_core::nav::nav_back()) {
        zox_reactive::flush_sync();
        return Reply::success();
    }
    return nothing_went_back();
}

// Chooses whether dialogs are shown natively or held for the script to answer. The switch can be
// refused, and the reason is passed on.
Reply arm(const s::DialogMode &op, std::uint32_t) {
    using zox_core::present::PresentationMode;
    auto mode = op.mode == zox_script_protocol::DialogMode::Scripted ? PresentationMode::Scripted
                                                                     : PresentationMode::Native;
    if (auto set = zox_core::present::set_presentation_mode(mode); !set)
        return Reply::fail(set.error(), false);
    return Reply::success();
}

// Passes only if no dialog is waiting for an answer; the failure names the waiting one by its
// title.
Reply arm(const s::AssertNotPresented &, std::uint32_t) {
    auto pending = zox_core::present::pending_presentation();
    if (!pending)
        return Reply::success();
    return Reply::fail("unanswered presentation: " + in_quotes(title_of(pending->second)), true);
}

Reply arm(const s::AssertPresented &op, std::uint32_t) {
    auto pending = zox_core::present::pending_presentation();
    if (!pending)
        return Reply::fail("no modal presented", true);
    // Without a title, any waiting dialog satisfies the step.
    if (!op.title)
        return Reply::success();
    // Both sides lose their bidi isolate marks before the comparison. Formatted messages can
    // contain these invisible characters, and a title typed in a script would otherwise never
    // match.
    std::string actual = zox_localization::strip_isolates(title_of(pending->second));
    if (actual == zox_localization::strip_isolates(*op.title))
        return Reply::success();
    return Reply::fail("modal title " + in_quotes(actual) + " != expected " + in_quotes(*op.title), true);
}

// Answers the waiting dialog. If several answers are given, the first in the order dismiss, text,
// path, button wins.
Reply arm(const s::Respond &op, std::uint32_t) {
    auto pending = zox_core::present::pending_presentation();
    if (!pending)
        return Reply::fail("no modal to respond to", true);
    zox_spec::PresentResult answer;
    if (op.dismiss) {
        answer.answer = zox_spec::PresentResult::Dismissed{};
    } else if (op.text) {
        answer.answer = zox_spec::PresentResult::Text{*op.text};
    } else if (op.path) {
        std::filesystem::path path(*op.path);
        // Relative paths are placed under the app's temporary directory, or the system's if the
        // app has none; absolute paths stay as they are. The file need not exist.
        if (path.is_relative())
            path = zox_spec::app_temp_dir().value_or(std::filesystem::temp_directory_path()) / path;
        answer.answer = zox_spec::PresentResult::Paths{{lossy_utf8(path.native())}};
    } else if (op.button) {
        // A negative index answers no button: it reads as a dismissal.
        if (*op.button < 0)
            answer.answer = zox_spec::PresentResult::Dismissed{};
        else
            answer.answer = zox_spec::PresentResult::Button{std::size_t(*op.button)};
    }
    // The answer goes to the id read at the start of the step, so it belongs to the dialog that
    // was found then.
    zox_core::present::respond_presentation(pending->first, std::move(answer));
    zox_reactive::flush_sync();
    return Reply::success();
}

// Overrides the size class without touching the window itself; "auto" drops the override and
// returns to what the window reports.
Reply arm(const s::SizeClass &op, std::uint32_t) {
    if (op.width == "auto") {
        zox_core::ambient::restore_reported_size_class();
        zox_reactive::flush_sync();
        return Reply::success();
    }
    auto width = parse_width_class(op.width);
    if (!width)
        return Reply::fail("size_class: unknown width " + in_quotes(op.width) +
                               " (auto|compact|medium|expanded|large|extra-large)",
                           false);
    // Without a height the override uses Expanded, not the height class currently in force.
    auto height = zox_spec::HeightClass::Expanded;
    if (op.height) {
        auto parsed = parse_height_class(*op.height);
        if (!parsed)
            return Reply::fail(
                "size_class: unknown height " + in_quotes(*op.height) + " (compact|medium|expanded)", false);
        height = *parsed;
    }
    // Reached only after both names were parsed, so a bad height leaves the current size class
    // unchanged.
    zox_core::ambient::override_size_class(*width, height);
    zox_reactive::flush_sync();
    return Reply::success();
}

// Checks that a resize took effect; no window is resized here. It compares the width class
// expected for the requested width with the one the window reports.
Reply arm(const s::Resize &op, std::uint32_t) {
    if (!ui_idle())
        return Reply::fail("ui transitions still settling", true);
    // An override left by an earlier size class step would hide the window's real class, so it is
    // dropped before the comparison.
    zox_core::ambient::restore_reported_size_class();
    zox_reactive::flush_sync();
    // Both dimensions are needed for the check, but only the width is compared; the height appears
    // in the message alone.
    if (!op.width || !op.height)
        return Reply::success();
    const auto expected = zox_core::ambient::width_class_of(*op.width);
    // Read after the flush, so it is the restored value. A window that has reported nothing yet
    // fails and is shown as "None".
    auto reported = zox_core::ambient::size_class();
    if (reported && reported->width == expected)
        return Reply::success();
    using zox_process::text::display_number;
    std::ostringstream shown;
    if (reported)
        shown << "Some(" << *reported << ")";
    else
        shown << "None";
    return Reply::fail("resize to " + display_number(*op.width) + "x" + display_number(*op.height) +
                           " wants width " + std::string(zox_spec::width_class_name(expected)) +
                           ", window reports " + shown.str() +
                           " (a width within a few points of a breakpoint can fall the other side of it once "
                           "safe-area insets come out \u2014 aim for mid-bucket)",
                       true);
}

} // namespace zox_script::arms
