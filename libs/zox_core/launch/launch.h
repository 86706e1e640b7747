#pragma once
// The core's entry point for running an application over a toolkit: wires the
// process-wide hooks, hands control to the platform's run loop and, when the
// first window is ready, installs the tree, builds the root piece and starts
// the application. Returns when the run loop ends.
#include "zox_core/build/piece.h"

#include "zox_spec/support/window_options.h"
#include "zox_spec/toolkit/platform.h"
#include "zox_spec/toolkit/toolkit.h"

#include "zox_geometry/space/size.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zox_core {

using RootPieceFn = std::move_only_function<AnyPiece()>;

void launch_with(zox_spec::Toolkit &toolkit, zox_spec::Platform &platform, zox_spec::WindowOptions options,
                 RootPieceFn root_piece);

// Set by the first launch; none before.
std::optional<std::string> backend_name();
std::optional<std::string> toolkit_key();

// The content size a ZOX_WINDOW value asks for ("1024x768", spaces allowed around the parts).
std::optional<zox_geometry::Size> parse_window_size(std::string_view text);
// Main-thread and delayed jobs go to this platform from now on (launch_with
// does this first); the process's posters are installed on the first call.
void use_platform(zox_spec::Platform &platform);
// Main-thread jobs go to this platform from now on; posts made after its end are dropped.
void forget_platform(const zox_spec::Platform &platform);

} // namespace zox_core
