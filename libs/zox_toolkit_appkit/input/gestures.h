#pragma once
// A node's view recognising a gesture kind, and what each native record
// becomes for the core.
#include "platform/appkit/input/gestures.h"
#include "platform/appkit/input/records.h"
#include "zox_spec/event/gesture.h"
#include "zox_spec/value/node_id.h"

namespace zox_toolkit_appkit::input {

namespace pa = platform::appkit;

void enable_gesture(pa::Widget *view, zox_spec::NodeId node, zox_spec::GestureKind kind);
bool has_gesture(pa::ViewKey view, zox_spec::GestureKind kind);

// The decisions, on records (the view need not be a widget).
void on_click(pa::ViewKey view, zox_spec::NodeId node, const pa::GestureRecord &r);
void on_long_press(pa::ViewKey view, zox_spec::NodeId node, const pa::GestureRecord &r);
void on_drag(zox_spec::NodeId node, const pa::GestureRecord &r);
void on_pinch(zox_spec::NodeId node, const pa::GestureRecord &r);
void on_rotate(pa::ViewKey view, zox_spec::NodeId node, const pa::GestureRecord &r);
// True consumes the scroll: a canvas takes every one, other views only
// horizontal ones, leaving vertical scrolls to the scroll views.
bool on_scroll(zox_spec::NodeId node, bool canvas, const pa::GestureRecord &r);
// Emits Hover inside the hit area (right and bottom edges included) or on leaving.
bool report_hover(pa::ViewKey view, const pa::GestureRecord &r);

} // namespace zox_toolkit_appkit::input
