#pragma once
// The thread's layout direction. Until the locale rule lands the default is
// left to right; an override set here wins.
namespace zox_core::layout {

bool is_rtl();
void set_layout_direction(bool right_to_left);

} // namespace zox_core::layout
