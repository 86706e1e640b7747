#pragma once
// Scroll, tap, key, press, pointer, drop and gesture steps.
#include "zox_script_protocol/step/op_common.h"

namespace zox_script_protocol::steps {

struct ScrollTo {
    ZOX_STEP_OP(ScrollTo, "scroll_to");
    std::string id;
    std::optional<std::string> edge;
    std::optional<double> x;
    std::optional<double> y;
    static constexpr auto fields() {
        return std::tuple{required("id", &ScrollTo::id), defaulted("edge", &ScrollTo::edge),
                          defaulted("x", &ScrollTo::x), defaulted("y", &ScrollTo::y)};
    }
};

struct Tap {
    ZOX_STEP_OP(Tap, "tap");
    std::string id;
    bool if_present = false;
    std::optional<std::uint32_t> repeat;
    std::optional<Point> at;
    std::vector<std::string> modifiers;
    static constexpr auto fields() {
        return std::tuple{required("id", &Tap::id), defaulted("if_present", &Tap::if_present),
                          defaulted("repeat", &Tap::repeat), defaulted("at", &Tap::at),
                          defaulted("modifiers", &Tap::modifiers)};
    }
};

struct Key {
    ZOX_STEP_OP(Key, "key");
    std::string key;
    std::optional<std::string> id;
    std::vector<std::string> modifiers;
    std::optional<std::string> phase;
    static constexpr auto fields() {
        return std::tuple{required("key", &Key::key), defaulted("id", &Key::id),
                          defaulted("modifiers", &Key::modifiers), defaulted("phase", &Key::phase)};
    }
};

struct Press {
    ZOX_STEP_OP(Press, "press");
    std::string id;
    std::optional<Point> at;
    bool release = false;
    static constexpr auto fields() {
        return std::tuple{required("id", &Press::id), defaulted("at", &Press::at),
                          defaulted("release", &Press::release)};
    }
};

struct LongPress {
    ZOX_STEP_OP(LongPress, "long_press");
    std::string id;
    std::optional<Point> at;
    static constexpr auto fields() {
        return std::tuple{required("id", &LongPress::id), defaulted("at", &LongPress::at)};
    }
};

struct DoubleTap {
    ZOX_STEP_OP(DoubleTap, "double_tap");
    std::string id;
    std::optional<Point> at;
    static constexpr auto fields() {
        return std::tuple{required("id", &DoubleTap::id), defaulted("at", &DoubleTap::at)};
    }
};

struct Touches {
    ZOX_STEP_OP(Touches, "touches");
    std::string id;
    std::vector<Point> points;
    std::optional<std::string> phase;
    static constexpr auto fields() {
        return std::tuple{required("id", &Touches::id), required("points", &Touches::points),
                          defaulted("phase", &Touches::phase)};
    }
};

struct Pointer {
    ZOX_STEP_OP(Pointer, "pointer");
    std::string kind;
    static constexpr auto fields() { return std::tuple{required("kind", &Pointer::kind)}; }
};

struct Drop {
    ZOX_STEP_OP(Drop, "drop");
    std::string id;
    std::vector<std::string> files;
    std::optional<std::string> text;
    std::optional<Point> at;
    std::optional<std::string> phase;
    static constexpr auto fields() {
        return std::tuple{required("id", &Drop::id), defaulted("files", &Drop::files),
                          defaulted("text", &Drop::text), defaulted("at", &Drop::at),
                          defaulted("phase", &Drop::phase)};
    }
};

struct Drag {
    ZOX_STEP_OP(Drag, "drag");
    std::string id;
    Point from{};
    Point to{};
    std::optional<std::uint32_t> steps;
    std::vector<std::string> modifiers;
    std::optional<Point> velocity;
    static constexpr auto fields() {
        return std::tuple{required("id", &Drag::id),
                          required("from", &Drag::from),
                          required("to", &Drag::to),
                          defaulted("steps", &Drag::steps),
                          defaulted("modifiers", &Drag::modifiers),
                          defaulted("velocity", &Drag::velocity)};
    }
};

struct Hover {
    ZOX_STEP_OP(Hover, "hover");
    std::string id;
    std::optional<Point> at;
    bool leave = false;
    static constexpr auto fields() {
        return std::tuple{required("id", &Hover::id), defaulted("at", &Hover::at),
                          defaulted("leave", &Hover::leave)};
    }
};

struct Pan {
    ZOX_STEP_OP(Pan, "pan");
    std::string id;
    Point by{};
    std::optional<std::uint32_t> steps;
    static constexpr auto fields() {
        return std::tuple{required("id", &Pan::id), required("by", &Pan::by),
                          defaulted("steps", &Pan::steps)};
    }
};

struct Pinch {
    ZOX_STEP_OP(Pinch, "pinch");
    std::string id;
    double scale = 0;
    std::optional<std::uint32_t> steps;
    static constexpr auto fields() {
        return std::tuple{required("id", &Pinch::id), required("scale", &Pinch::scale),
                          defaulted("steps", &Pinch::steps)};
    }
};

struct Rotate {
    ZOX_STEP_OP(Rotate, "rotate");
    std::string id;
    double rotation = 0;
    std::optional<std::uint32_t> steps;
    static constexpr auto fields() {
        return std::tuple{required("id", &Rotate::id), required("rotation", &Rotate::rotation),
                          defaulted("steps", &Rotate::steps)};
    }
};

} // namespace zox_script_protocol::steps
