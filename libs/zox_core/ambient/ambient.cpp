#include "zox_core/ambient/ambient.h"

#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/window_functions.h"

#include "zox_spec/services/environment/environment.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zox_core::ambient {

using zox_geometry::Insets;
using zox_reactive::Scope;
using zox_reactive::Signal;
using zox_spec::Fold;
using zox_spec::HeightClass;
using zox_spec::SizeClass;
using zox_spec::WidthClass;

namespace {

State &state() {
    return *tls().ambient;
}

std::optional<double> parse_number(std::string_view text) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void run_layout_pass() {
    try_with_tree([](TreeOps &tree) { tree.layout_if_needed(); });
}

// The main window root when the tree can be read now.
std::optional<RNode> main_root_if_free() {
    return try_with_tree([](TreeOps &tree) { return tree.root_node(); });
}

bool same_insets(const Insets &a, const Insets &b) {
    return a.top == b.top && a.leading == b.leading && a.bottom == b.bottom && a.trailing == b.trailing;
}

void apply_change(const WindowAmbient &a, const WindowChange &change) {
    if (const auto *size = std::get_if<SizeClass>(&change)) {
        if (a.reported_size_class.get_untracked() != std::optional(*size))
            a.reported_size_class.set(*size);
        if (a.overridden.get_untracked())
            return;
        if (a.size_class.get_untracked() != std::optional(*size)) {
            a.size_class.set(*size);
            run_layout_pass();
        }
        return;
    }
    if (const auto *insets = std::get_if<Insets>(&change)) {
        if (!same_insets(a.safe_area.get_untracked(), *insets)) {
            a.safe_area.set(*insets);
            run_layout_pass();
        }
        return;
    }
    const auto &fold = std::get<std::optional<Fold>>(change);
    if (a.fold.get_untracked() == fold)
        return;
    a.fold.set(fold);
    run_layout_pass();
}

} // namespace

WindowAmbient ambient_of(RNode window) {
    std::optional<WindowAmbient> found = state().windows.with([&](const auto &windows) {
        for (const auto &[root, a] : windows)
            if (root == window)
                return std::optional(a);
        return std::optional<WindowAmbient>();
    });
    if (found)
        return *found;
    Scope root = Scope::root();
    WindowAmbient made{
        Signal<std::optional<SizeClass>>::new_in(root, std::nullopt),
        Signal<std::optional<SizeClass>>::new_in(root, std::nullopt),
        Signal<bool>::new_in(root, false),
        Signal<Insets>::new_in(root, initial_safe_area()),
        Signal<std::optional<Fold>>::new_in(root, std::nullopt),
    };
    state().windows.with_mut([&](auto &windows) { windows.emplace_back(window, made); });
    return made;
}

std::optional<SizeClass> size_class() {
    if (!has_tree())
        return std::nullopt;
    return window_size_class(current_window());
}

Insets safe_area() {
    return window_safe_area(current_window());
}

std::optional<Fold> fold() {
    return window_fold(current_window());
}

std::optional<SizeClass> window_size_class(RNode window) {
    return ambient_of(window).size_class.get();
}

std::optional<SizeClass> window_size_class_untracked(RNode window) {
    return ambient_of(window).size_class.get_untracked();
}

Insets window_safe_area(RNode window) {
    return ambient_of(window).safe_area.get();
}

std::optional<Fold> window_fold(RNode window) {
    return ambient_of(window).fold.get();
}

WidthClass width_class_of(double width) {
    if (width >= 1600)
        return WidthClass::ExtraLarge;
    if (width >= 1200)
        return WidthClass::Large;
    if (width >= 840)
        return WidthClass::Expanded;
    if (width >= 600)
        return WidthClass::Medium;
    return WidthClass::Compact;
}

HeightClass height_class_of(double height) {
    if (height >= 900)
        return HeightClass::Expanded;
    if (height >= 480)
        return HeightClass::Medium;
    return HeightClass::Compact;
}

SizeClass resized_size_class(RNode window, double width, double height) {
    std::optional<RNode> main = main_root_if_free();
    bool is_main = main && *main == window;
    double overlap = state().keyboard.with([&](const auto &entries) {
        for (const KeyboardOverlap &k : entries) {
            bool names = k.window == window || (is_main && !k.window);
            if (names && k.size.width == width && k.size.height == height)
                return k.overlap;
        }
        return 0.0;
    });
    return SizeClass{width_class_of(width), height_class_of(height + overlap)};
}

void report_window_change(std::optional<RNode> window, WindowChange change) {
    if (tls_gone())
        return;
    if (tls().tree.tree.is_borrowed()) {
        // Reported from inside a tree operation: applied once the tree is free.
        if (has_tree())
            run_posted_or_defer([window, change = std::move(change)]() mutable {
                report_window_change(window, std::move(change));
            });
        return;
    }
    std::optional<std::optional<RNode>> resolved = with_tree_if_free([&](TreeOps &tree) {
        RNode target = window.value_or(tree.root_node());
        return tree.node_exists(target) ? std::optional(target) : std::nullopt;
    });
    if (!resolved || !*resolved)
        return;
    apply_change(ambient_of(**resolved), change);
}

void set_size_class(WidthClass width, HeightClass height) {
    report_window_change(std::nullopt, SizeClass{width, height});
}

void set_window_size_class(RNode window, WidthClass width, HeightClass height) {
    report_window_change(window, SizeClass{width, height});
}

void set_safe_area(const Insets &insets) {
    report_window_change(std::nullopt, insets);
}

void set_window_safe_area(RNode window, const Insets &insets) {
    report_window_change(window, insets);
}

void set_window_fold(std::optional<RNode> window, std::optional<Fold> fold) {
    report_window_change(window, std::move(fold));
}

void seed_safe_area(const Insets &insets) {
    state().seed.with_mut([&](auto &seed) { seed = insets; });
}

Insets initial_safe_area() {
    std::optional<Insets> seeded =
        state().seed.with_mut([](auto &seed) { return std::exchange(seed, std::nullopt); });
    if (seeded)
        return *seeded;
    Insets insets;
    if (std::optional<std::string> top = zox_spec::env_text("ZOX_SAFE_AREA_TOP"))
        if (std::optional<double> value = parse_number(*top))
            insets.top = *value;
    return insets;
}

void note_keyboard_overlap(std::optional<RNode> window, zox_geometry::Size size, double overlap) {
    state().keyboard.with_mut([&](auto &entries) {
        std::erase_if(entries, [&](const KeyboardOverlap &k) { return k.window == window; });
        if (overlap > 0)
            entries.push_back(KeyboardOverlap{window, size, overlap});
    });
}

void override_size_class(WidthClass width, HeightClass height) {
    std::optional<RNode> main = main_root_if_free();
    if (!main)
        return;
    WindowAmbient a = ambient_of(*main);
    a.overridden.set_if_changed(true);
    SizeClass forced{width, height};
    if (a.size_class.get_untracked() == std::optional(forced))
        return;
    a.size_class.set(forced);
    run_layout_pass();
}

void restore_reported_size_class() {
    std::optional<RNode> main = main_root_if_free();
    if (!main)
        return;
    WindowAmbient a = ambient_of(*main);
    a.overridden.set_if_changed(false);
    std::optional<SizeClass> reported = a.reported_size_class.get_untracked();
    if (!reported || a.size_class.get_untracked() == reported)
        return;
    a.size_class.set(reported);
    run_layout_pass();
}

void forget_window(RNode window) {
    state().windows.with_mut(
        [&](auto &windows) { std::erase_if(windows, [&](const auto &w) { return w.first == window; }); });
    state().keyboard.with_mut([&](auto &entries) {
        std::erase_if(entries, [&](const KeyboardOverlap &k) { return k.window == window; });
    });
}

void reset_ambient() {
    state().windows.with_mut([](auto &windows) { windows.clear(); });
    state().keyboard.with_mut([](auto &entries) { entries.clear(); });
}

void clear_windows() {
    if (!tls_gone())
        reset_ambient();
}

} // namespace zox_core::ambient
