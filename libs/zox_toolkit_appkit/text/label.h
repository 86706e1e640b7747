#pragma once
// Labels: text with runs as Pango attributes, links through <a href>, line
// settings, measuring, baselines and spacing.
#include "platform/appkit/text.h"
#include "zox_geometry/space/size.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/render/label_spacing.h"
#include "zox_spec/render/measure_proposal.h"
#include "zox_toolkit_appkit/text/label_state.h"

namespace zox_toolkit_appkit::text {

enum class Side { Left, Centre, Right, Justified };
// 0 start, 1 centre, 2 end, 3 justified; start and end follow the direction.
Side label_side(std::uint8_t alignment, bool rtl);

// The line-height multiple when in use (finite and above 0).
std::optional<double> line_height_multiple(const zox_spec::LabelParagraph &p);

// The look of the label's text and runs, for the platform label.
platform::appkit::LabelLook label_look(const zox_spec::LabelProps &props);

platform::appkit::Widget *make_label(zox_spec::NodeId node, const zox_spec::LabelProps &props);
// Text, runs, font and paragraph applied again from the state.
void apply_label(platform::appkit::Widget *label, LabelState &state);
void update_label(platform::appkit::Widget *label, const zox_spec::LabelPatch &patch);
// Labels whose inks follow the appearance take its colours again; answers
// how many changed.
std::size_t refresh_label_inks();
void set_label_selectable(platform::appkit::Widget *label, bool selectable);
void set_label_rtl(platform::appkit::Widget *label, bool rtl);

zox_geometry::Size measure_label(platform::appkit::Widget *view, zox_spec::Proposal proposal);
std::optional<zox_spec::LabelSpacing> label_spacing(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::text
