#pragma once
// Per-window ambient values that pieces read reactively to adapt their layout:
// the size class, the safe-area insets and the fold. A report writes only on
// change and then runs the layout pass; one made while the tree is in use is
// deferred until it is free.
#include "zox_core/ambient/ambient_state.h"

#include "zox_reactive/scope.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace zox_core::ambient {

// A window change: a new size class, new safe-area insets, or a new (optional) fold.
using WindowChange = std::variant<zox_spec::SizeClass, zox_geometry::Insets, std::optional<zox_spec::Fold>>;

// Created on first use.
WindowAmbient ambient_of(RNode window);

// Tracked reads for the current window (the one being built, else the main one).
// size_class answers none without a tree; the other two need one.
std::optional<zox_spec::SizeClass> size_class();
zox_geometry::Insets safe_area();
std::optional<zox_spec::Fold> fold();

std::optional<zox_spec::SizeClass> window_size_class(RNode window);
std::optional<zox_spec::SizeClass> window_size_class_untracked(RNode window);
zox_geometry::Insets window_safe_area(RNode window);
std::optional<zox_spec::Fold> window_fold(RNode window);

// The classes of a window of that size, a keyboard overlap noted at exactly that size included.
zox_spec::SizeClass resized_size_class(RNode window, double width, double height);
// The class of a width or height alone.
zox_spec::WidthClass width_class_of(double width);
zox_spec::HeightClass height_class_of(double height);

// No window means the main window root. Dropped for a window that is gone or without a tree.
void report_window_change(std::optional<RNode> window, WindowChange change);
void set_size_class(zox_spec::WidthClass width, zox_spec::HeightClass height);
void set_window_size_class(RNode window, zox_spec::WidthClass width, zox_spec::HeightClass height);
void set_safe_area(const zox_geometry::Insets &insets);
void set_window_safe_area(RNode window, const zox_geometry::Insets &insets);
void set_window_fold(std::optional<RNode> window, std::optional<zox_spec::Fold> fold);

// The safe area the next new window starts from, used once.
void seed_safe_area(const zox_geometry::Insets &insets);
// The seed when there is one (and clears it), else ZOX_SAFE_AREA_TOP as the top inset.
zox_geometry::Insets initial_safe_area();
// An overlap of 0 or less forgets the window's entry.
void note_keyboard_overlap(std::optional<RNode> window, zox_geometry::Size size, double overlap);

// Forces the main window's class; reports then change only the reported class.
void override_size_class(zox_spec::WidthClass width, zox_spec::HeightClass height);
void restore_reported_size_class();

void forget_window(RNode window);
void reset_ambient();
// Clears the per-window ambient values and keyboard overlaps.
void clear_windows();

// The nearest context value of type T visible from the current reactive scope.
template <class T> std::optional<T> environment() {
    return zox_reactive::use_context<T>();
}

} // namespace zox_core::ambient
