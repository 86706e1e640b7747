#pragma once
// One change to a native window, handed to `apply_window` for the window that
// hosts a root view. The variants keep their order: backends number them.
#include "zox_spec/event/app_state.h"

#include "zox_geometry/space/point.h"
#include "zox_geometry/space/size.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace zox_spec {

enum class WindowLevel : std::uint8_t { Normal = 0, AlwaysOnTop = 1 };
enum class WindowAppearance : std::uint8_t { Light = 0, Dark = 1, System = 2 };
enum class Attention : std::uint8_t { Informational = 0, Critical = 1 };

struct WindowCommand {
#define ZOX_COMMAND_EQ(T) friend bool operator==(const T &, const T &) = default
    struct State {
        WindowState state = WindowState::Normal;
        ZOX_COMMAND_EQ(State);
    };
    // Kept out of screen captures.
    struct ContentProtected {
        bool on = false;
        ZOX_COMMAND_EQ(ContentProtected);
    };
    // Top-left desktop coordinates and the content size, in points; an absent
    // part stays as it is.
    struct Frame {
        std::optional<zox_geometry::Point> origin;
        std::optional<zox_geometry::Size> size;
        ZOX_COMMAND_EQ(Frame);
    };
    struct Limits {
        std::optional<zox_geometry::Size> min;
        std::optional<zox_geometry::Size> max;
        ZOX_COMMAND_EQ(Limits);
    };
    struct Level {
        WindowLevel level = WindowLevel::Normal;
        ZOX_COMMAND_EQ(Level);
    };
    struct OnAllWorkspaces {
        bool on = false;
        ZOX_COMMAND_EQ(OnAllWorkspaces);
    };
    struct SkipTaskbar {
        bool on = false;
        ZOX_COMMAND_EQ(SkipTaskbar);
    };
    struct Resizable {
        bool on = true;
        ZOX_COMMAND_EQ(Resizable);
    };
    struct Minimizable {
        bool on = true;
        ZOX_COMMAND_EQ(Minimizable);
    };
    struct Maximizable {
        bool on = true;
        ZOX_COMMAND_EQ(Maximizable);
    };
    struct Closable {
        bool on = true;
        ZOX_COMMAND_EQ(Closable);
    };
    struct Visible {
        bool on = true;
        ZOX_COMMAND_EQ(Visible);
    };
    struct Appearance {
        WindowAppearance appearance = WindowAppearance::System;
        ZOX_COMMAND_EQ(Appearance);
    };
    struct RequestAttention {
        Attention attention = Attention::Informational;
        ZOX_COMMAND_EQ(RequestAttention);
    };
#undef ZOX_COMMAND_EQ

    std::variant<State, ContentProtected, Frame, Limits, Level, OnAllWorkspaces, SkipTaskbar, Resizable,
                 Minimizable, Maximizable, Closable, Visible, Appearance, RequestAttention>
        command;

    friend bool operator==(const WindowCommand &, const WindowCommand &) = default;
};

} // namespace zox_spec
