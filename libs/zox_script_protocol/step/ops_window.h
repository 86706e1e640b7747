/*
 * Describes operations on windows, routes, dialogs, test runs and focus as data that Step stores
 * in its variant. The type itself identifies the operation, so structs with identical members are
 * still separate alternatives with their own wire names. Member initialisers supply the starting
 * values, while the helper chosen in fields() declares how a member behaves when absent or when
 * written. An initialiser on a required member is thus no sign that the step may leave it out.
 */
#pragma once
// Window, navigation, dialog, audit, test, focus and size steps.
#include "zox_script_protocol/step/op_common.h"

namespace zox_script_protocol::steps {

struct CloseWindow {
    ZOX_STEP_OP(CloseWindow, "close_window");
    std::optional<std::string> window;
    static constexpr auto fields() { return std::tuple{defaulted("window", &CloseWindow::window)}; }
};

struct Screenshot {
    ZOX_STEP_OP(Screenshot, "screenshot");
    std::string name;
    // Marked omitted_when_default, unlike the timeouts of WaitFor and RunTests, which are marked
    // defaulted. Keep the distinction, as it belongs to the written format.
    std::optional<double> timeout_secs;
    std::optional<std::string> window;
    // Starts as true, so a step must say false explicitly to turn it off.
    bool in_process = true;
    static constexpr auto fields() {
        return std::tuple{required("name", &Screenshot::name),
                          omitted_when_default("timeout_secs", &Screenshot::timeout_secs),
                          defaulted("window", &Screenshot::window),
                          defaulted("in_process", &Screenshot::in_process)};
    }
};

struct Pause {
    ZOX_STEP_OP(Pause, "pause");
    // The 0 only keeps a default-constructed Pause well defined; fields() marks secs as required,
    // so a step that is read has to name it.
    double secs = 0;
    static constexpr auto fields() { return std::tuple{required("secs", &Pause::secs)}; }
};

struct DeepLink {
    ZOX_STEP_OP(DeepLink, "deep_link");
    std::string url;
    static constexpr auto fields() { return std::tuple{required("url", &DeepLink::url)}; }
};

// Has the same shape as DeepLink but must stay a type of its own, because the variant index
// selects the wire name and get_if selects by type.
struct OpenUrl {
    ZOX_STEP_OP(OpenUrl, "open_url");
    std::string url;
    static constexpr auto fields() { return std::tuple{required("url", &OpenUrl::url)}; }
};

struct Navigate {
    ZOX_STEP_OP(Navigate, "navigate");
    std::string route;
    static constexpr auto fields() { return std::tuple{required("route", &Navigate::route)}; }
};

struct NavBack {
    ZOX_STEP_OP(NavBack, "nav_back");
    // Marked to be omitted while false, so the ordinary form of this step needs nothing beyond its
    // name.
    bool native = false;
    static constexpr auto fields() { return std::tuple{omitted_when_default("native", &NavBack::native)}; }
};

struct AssertRoute {
    ZOX_STEP_OP(AssertRoute, "assert_route");
    std::string route;
    static constexpr auto fields() { return std::tuple{required("route", &AssertRoute::route)}; }
};

struct DialogMode {
    ZOX_STEP_OP(DialogMode, "dialog_mode");
    // The enclosing struct hides the enumeration of the same name, so the enumeration has to be
    // qualified with its namespace here. Unqualified, DialogMode would mean this struct.
    zox_script_protocol::DialogMode mode = zox_script_protocol::DialogMode::Native;
    static constexpr auto fields() { return std::tuple{required("mode", &DialogMode::mode)}; }
};

ZOX_STEP_UNIT(AssertNotPresented, "assert_not_presented");

struct AssertPresented {
    ZOX_STEP_OP(AssertPresented, "assert_presented");
    // Empty when the step names no title, which is not the same as naming an empty one.
    std::optional<std::string> title;
    static constexpr auto fields() { return std::tuple{defaulted("title", &AssertPresented::title)}; }
};

struct Respond {
    ZOX_STEP_OP(Respond, "respond");
    // Button, text, path and dismiss can be combined freely as far as this struct goes; it sets no
    // precedence among them. Being optional, button can tell choice 0 from no choice.
    std::optional<std::int64_t> button;
    std::optional<std::string> text;
    std::optional<std::string> path;
    bool dismiss = false;
    static constexpr auto fields() {
        return std::tuple{defaulted("button", &Respond::button), defaulted("text", &Respond::text),
                          defaulted("path", &Respond::path), defaulted("dismiss", &Respond::dismiss)};
    }
};

struct A11yAudit {
    ZOX_STEP_OP(A11yAudit, "a11y_audit");
    // When present it also shows up in Step::element_references; when absent the step contributes
    // no reference.
    std::optional<std::string> id;
    static constexpr auto fields() { return std::tuple{defaulted("id", &A11yAudit::id)}; }
};

ZOX_STEP_UNIT(Tests, "tests");

struct RunTests {
    ZOX_STEP_OP(RunTests, "run_tests");
    // A plain vector, so an omitted filter and an empty list end up as the same value. Consumers
    // cannot tell them apart.
    std::vector<std::string> filter;
    // Matches the fallback that name_of(ShotPolicy) returns for a value outside the enumeration.
    ShotPolicy shots = ShotPolicy::OnFailure;
    std::optional<double> timeout_secs;
    // Held separately from timeout_secs; neither is derived from the other here.
    std::optional<double> case_timeout_secs;
    static constexpr auto fields() {
        return std::tuple{defaulted("filter", &RunTests::filter), defaulted("shots", &RunTests::shots),
                          defaulted("timeout_secs", &RunTests::timeout_secs),
                          defaulted("case_timeout_secs", &RunTests::case_timeout_secs)};
    }
};

struct Focus {
    ZOX_STEP_OP(Focus, "focus");
    std::string id;
    // Absent is distinct from false, so a consumer must choose what a missing value means before
    // testing it. AssertFocused has the same three states.
    std::optional<bool> focused;
    static constexpr auto fields() {
        return std::tuple{required("id", &Focus::id), defaulted("focused", &Focus::focused)};
    }
};

struct AssertFocused {
    ZOX_STEP_OP(AssertFocused, "assert_focused");
    std::string id;
    std::optional<bool> focused;
    static constexpr auto fields() {
        return std::tuple{required("id", &AssertFocused::id), defaulted("focused", &AssertFocused::focused)};
    }
};

struct ExpectExit {
    ZOX_STEP_OP(ExpectExit, "expect_exit");
    std::optional<double> within;
    static constexpr auto fields() { return std::tuple{defaulted("within", &ExpectExit::within)}; }
};

struct SizeClass {
    ZOX_STEP_OP(SizeClass, "size_class");
    // Text, whereas the width and height of Resize are numbers.
    std::string width;
    std::optional<std::string> height;
    static constexpr auto fields() {
        return std::tuple{required("width", &SizeClass::width), defaulted("height", &SizeClass::height)};
    }
};

struct Resize {
    ZOX_STEP_OP(Resize, "resize");
    // Width and height are independent, so a step can give one, both or neither. Restore is a
    // separate flag, and the struct does not forbid combining it with sizes.
    std::optional<double> width;
    std::optional<double> height;
    bool restore = false;
    static constexpr auto fields() {
        return std::tuple{defaulted("width", &Resize::width), defaulted("height", &Resize::height),
                          defaulted("restore", &Resize::restore)};
    }
};

} // namespace zox_script_protocol::steps
