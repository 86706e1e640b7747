#include "zox_spec/event/app_state.h"

#include <ostream>

namespace zox_spec {

namespace {

template <std::size_t N> std::string_view pick(const std::string_view (&names)[N], std::uint8_t i) {
    return i < N ? names[i] : std::string_view("?");
}

} // namespace

std::string_view lifecycle_name(Lifecycle phase) {
    static constexpr std::string_view kNames[] = {"WillLaunch",
                                                  "DidLaunch",
                                                  "DidBecomeActive",
                                                  "WillResignActive",
                                                  "WillEnterForeground",
                                                  "DidEnterBackground",
                                                  "DidReceiveMemoryWarning",
                                                  "WillTerminate",
                                                  "DidExit"};
    return pick(kNames, static_cast<std::uint8_t>(phase));
}

std::string_view window_state_name(WindowState state) {
    static constexpr std::string_view kNames[] = {"Normal", "Minimized", "Maximized", "Fullscreen"};
    return pick(kNames, static_cast<std::uint8_t>(state));
}

std::string_view width_class_name(WidthClass width) {
    static constexpr std::string_view kNames[] = {"Compact", "Medium", "Expanded", "Large", "ExtraLarge"};
    return pick(kNames, static_cast<std::uint8_t>(width));
}

std::string_view height_class_name(HeightClass height) {
    static constexpr std::string_view kNames[] = {"Compact", "Medium", "Expanded"};
    return pick(kNames, static_cast<std::uint8_t>(height));
}

std::ostream &operator<<(std::ostream &out, Lifecycle phase) {
    return out << lifecycle_name(phase);
}
std::ostream &operator<<(std::ostream &out, WindowState state) {
    return out << window_state_name(state);
}
std::ostream &operator<<(std::ostream &out, WidthClass width) {
    return out << width_class_name(width);
}
std::ostream &operator<<(std::ostream &out, HeightClass height) {
    return out << height_class_name(height);
}

std::ostream &operator<<(std::ostream &out, const SizeClass &size) {
    return out << "SizeClass { width: " << size.width << ", height: " << size.height << " }";
}

} // namespace zox_spec
