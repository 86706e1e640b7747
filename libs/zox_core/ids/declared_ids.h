/*
 * Declares constants whose names are validated during compilation and whose registrations run at
 * program start. The variables are inline, so a program holds one copy of each and registers it
 * once, however many sources include this header. Within the header, registrations run from top to
 * bottom, which sets their relative order in declarations().
 */
#pragma once
// Every element id this system declares, kept together so the automation
// catalog lists them all whatever parts of the system a program links.
#include "zox_core/ids/element_id.h"

#include <string_view>

namespace zox_core::element_id {

// Package and version are stored in each declaration for readers of the catalog; they are not part
// of an id's text.
inline constexpr std::string_view kEditorPackage = "zox-editor";
inline constexpr std::string_view kEditorVersion = "0.1.1";
inline constexpr std::string_view kPiecesPackage = "zox-pieces";
inline constexpr std::string_view kPiecesVersion = "0.8.6";

// The editor's web view.
ZOX_ELEMENT_ID(kEditor, "editor", kEditorPackage, kEditorVersion);

// The widget library's ids used with keys.
ZOX_KEYED_ELEMENT_ID(kSidebar, "sidebar", kPiecesPackage, kPiecesVersion);
// Key 7 gives the id "document_tab:7", and family_of turns that back into "document_tab".
ZOX_KEYED_ELEMENT_ID(kDocumentTab, "document_tab", kPiecesPackage, kPiecesVersion);
ZOX_KEYED_ELEMENT_ID(kDocumentClose, "document_close", kPiecesPackage, kPiecesVersion);
ZOX_KEYED_ELEMENT_ID(kDocumentNew, "document_new", kPiecesPackage, kPiecesVersion);
ZOX_KEYED_ELEMENT_ID(kDocumentStrip, "document_strip", kPiecesPackage, kPiecesVersion);
ZOX_KEYED_ELEMENT_ID(kMenuItem, "zox_menu_item", kPiecesPackage, kPiecesVersion);
// Distinct from the static "stepper" below: the underscore belongs to the name, and only a single
// colon begins a key.
ZOX_KEYED_ELEMENT_ID(kStepperDecrement, "stepper_decrement", kPiecesPackage, kPiecesVersion);
ZOX_KEYED_ELEMENT_ID(kStepperIncrement, "stepper_increment", kPiecesPackage, kPiecesVersion);

// The widget library's static ids.
ZOX_ELEMENT_ID(kNavMenu, "nav_menu", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kNavReorderList, "nav_reorder_list", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kNavSections, "nav_sections", kPiecesPackage, kPiecesVersion);
// The double colon separates namespace segments, and the validator checks "zox" and "search" each
// on its own. family_of skips the pair, so the whole text remains the family.
ZOX_ELEMENT_ID(kSearch, "zox::search", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kSidebarToggle, "zox::sidebar_toggle", kPiecesPackage, kPiecesVersion);
// Here the prefix is joined by an underscore, so the validator sees a single segment.
ZOX_ELEMENT_ID(kInspectorDone, "zox_inspector_done", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kSplitDivider, "zox_split_divider", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPicker, "color_picker", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerCancel, "color_picker_cancel", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerDone, "color_picker_done", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerHue, "color_picker_hue", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerOpacity, "color_picker_opacity", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerPanel, "color_picker_panel", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerPresets, "color_picker_presets", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerShade, "color_picker_shade", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kColorPickerValue, "color_picker_value", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kNumberField, "number_field", kPiecesPackage, kPiecesVersion);
ZOX_ELEMENT_ID(kStepper, "stepper", kPiecesPackage, kPiecesVersion);

} // namespace zox_core::element_id
