#pragma once
// The gallery's own controls over the core's built-in switch, text field,
// picker and slider, for which the widget library has no piece yet: each keeps
// a signal and its node in step both ways.
#include "zox_core/build/piece.h"

#include "zox_reactive/signal.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zox_gallery {

class Switch {
public:
    explicit Switch(zox_reactive::Signal<bool> on) : on_(on) {}
    Switch check_box() && {
        check_box_ = true;
        return std::move(*this);
    }
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    zox_reactive::Signal<bool> on_;
    bool check_box_ = false;
};

// Escape empties the field; Return runs the submit action.
class TextField {
public:
    explicit TextField(zox_reactive::Signal<std::string> text) : text_(text) {}
    TextField placeholder(std::string text) && {
        placeholder_ = std::move(text);
        return std::move(*this);
    }
    TextField on_submit(std::function<void()> action) && {
        submit_ = std::move(action);
        return std::move(*this);
    }
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    zox_reactive::Signal<std::string> text_;
    std::string placeholder_;
    std::function<void()> submit_;
};

// A pop-up list, or a row of segments; arrow keys move the choice by one, within the items.
class Choice {
public:
    Choice(std::vector<std::string> items, zox_reactive::Signal<std::size_t> selected)
        : items_(std::move(items)), selected_(selected) {}
    Choice segmented() && {
        segmented_ = true;
        return std::move(*this);
    }
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    std::vector<std::string> items_;
    zox_reactive::Signal<std::size_t> selected_;
    bool segmented_ = false;
};

// The value is written when the user lets go and while dragging alike.
class Slider {
public:
    Slider(zox_reactive::Signal<double> value, double minimum, double maximum)
        : value_(value), minimum_(minimum), maximum_(maximum) {}
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    zox_reactive::Signal<double> value_;
    double minimum_;
    double maximum_;
};

// Gives the node an element id the automation finds it by.
zox_core::RNode with_id(zox_core::RNode node, std::string_view id);

} // namespace zox_gallery
