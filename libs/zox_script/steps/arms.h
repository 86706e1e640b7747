#pragma once
// The step families' arms, one overload per operation; operations without an
// arm of their own answer that they are not available in this build.
#include "zox_script/exec/exec.h"

#include <string>

namespace zox_script::arms {

namespace s = zox_script_protocol::steps;

// Application, waiting, memory and focus.
Reply arm(const s::IdCatalog &, std::uint32_t);
Reply arm(const s::IdMounted &, std::uint32_t);
Reply arm(const s::WaitFor &, std::uint32_t);
Reply arm(const s::WaitIdle &, std::uint32_t);
Reply arm(const s::MemoryUsage &, std::uint32_t);
Reply arm(const s::MemoryWatch &, std::uint32_t);
Reply arm(const s::Pause &, std::uint32_t);
Reply arm(const s::ExpectExit &, std::uint32_t);
Reply arm(const s::Focus &, std::uint32_t);
Reply arm(const s::AssertFocused &, std::uint32_t);
Reply arm(const s::Undo &, std::uint32_t);
Reply arm(const s::Redo &, std::uint32_t);
Reply arm(const s::OpenUrl &, std::uint32_t);
Reply arm(const s::DeepLink &, std::uint32_t);
Reply arm(const s::Navigate &, std::uint32_t);
Reply arm(const s::AssertRoute &, std::uint32_t);

// Windows, going back, presented dialogs and size classes.
Reply arm(const s::CloseWindow &, std::uint32_t);
Reply arm(const s::NavBack &, std::uint32_t);
Reply arm(const s::DialogMode &, std::uint32_t);
Reply arm(const s::AssertNotPresented &, std::uint32_t);
Reply arm(const s::AssertPresented &, std::uint32_t);
Reply arm(const s::Respond &, std::uint32_t);
Reply arm(const s::SizeClass &, std::uint32_t);
Reply arm(const s::Resize &, std::uint32_t);

// Pointer, touch and keys.
Reply arm(const s::Tap &, std::uint32_t);
Reply arm(const s::Press &, std::uint32_t);
Reply arm(const s::LongPress &, std::uint32_t);
Reply arm(const s::DoubleTap &, std::uint32_t);
Reply arm(const s::Hover &, std::uint32_t);
Reply arm(const s::Pointer &, std::uint32_t);
Reply arm(const s::Touches &, std::uint32_t);
Reply arm(const s::Drag &, std::uint32_t);
Reply arm(const s::Pan &, std::uint32_t);
Reply arm(const s::Pinch &, std::uint32_t);
Reply arm(const s::Rotate &, std::uint32_t);
Reply arm(const s::Drop &, std::uint32_t);
Reply arm(const s::Key &, std::uint32_t);
Reply arm(const s::ScrollTo &, std::uint32_t);

// Controls and the web view.
Reply arm(const s::Submit &, std::uint32_t);
Reply arm(const s::Input &, std::uint32_t);
Reply arm(const s::SetValue &, std::uint32_t);
Reply arm(const s::Toggle &, std::uint32_t);
Reply arm(const s::Activate &, std::uint32_t);
Reply arm(const s::Select &, std::uint32_t);
Reply arm(const s::WebEval &, std::uint32_t);

// Lists and outlines.
Reply arm(const s::Reorder &, std::uint32_t);
Reply arm(const s::DeleteRow &, std::uint32_t);
Reply arm(const s::SwipeRow &, std::uint32_t);
Reply arm(const s::Expand &, std::uint32_t);
Reply arm(const s::TreeMove &, std::uint32_t);

// Menus and the toolbar.
Reply arm(const s::ContextMenu &, std::uint32_t);
Reply arm(const s::Menu &, std::uint32_t);
Reply arm(const s::Toolbar &, std::uint32_t);

// Assertions.
Reply arm(const s::AssertVisible &, std::uint32_t);
Reply arm(const s::AssertMissing &, std::uint32_t);
Reply arm(const s::AssertHidden &, std::uint32_t);
Reply arm(const s::AssertText &, std::uint32_t);
Reply arm(const s::AssertValue &, std::uint32_t);
Reply arm(const s::AssertFrame &, std::uint32_t);
Reply arm(const s::AssertDisplayed &, std::uint32_t);
Reply arm(const s::AssertNative &, std::uint32_t);
Reply arm(const s::AssertNoPlaceholders &, std::uint32_t);
Reply arm(const s::A11yAudit &, std::uint32_t);

// Conformance runs and their captures.
Reply arm(const s::Tests &, std::uint32_t);
Reply arm(const s::RunTests &, std::uint32_t);
Reply arm(const s::AssertOpenedUrl &, std::uint32_t);
Reply arm(const s::AssertAnnounced &, std::uint32_t);

// Pixels.
Reply arm(const s::Screenshot &, std::uint32_t);
Reply arm(const s::SamplePixel &, std::uint32_t);

template <class Op> Reply arm(const Op &, std::uint32_t) {
    return Reply::fail(std::string(Op::kOp) + ": not available in this build", false);
}

// The "text/uri-list" of a drop: each path percent-encoded, CR LF after each.
std::string uri_list_of(const std::vector<std::string> &paths);

// The text of a key in the current locale, with its named arguments.
std::string format_key(std::string_view key, const std::optional<zox_script_protocol::Args> &args);

} // namespace zox_script::arms
