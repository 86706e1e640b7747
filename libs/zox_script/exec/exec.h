#pragma once
// The step executor: one automation step against the main thread's element
// tree, with the frame every step goes through (id evidence, animation flag)
// and the element lookups the step families share.
#include "zox_script_protocol/ids/id_catalog.h"
#include "zox_script_protocol/reply/reply.h"
#include "zox_script_protocol/step/step.h"

#include "zox_core/tree/node_probe.h"
#include "zox_core/tree/rnode.h"

#include "zox_geometry/space/point.h"
#include "zox_spec/event/app_state.h"
#include "zox_spec/event/event.h"
#include "zox_spec/keys/modifiers.h"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zox_script {

using zox_script_protocol::Reply;
using zox_script_protocol::Step;

// On the main thread, with a tree installed.
Reply exec(Step step, std::uint32_t capture_revision);

// The process-wide catalog, built once from the element-id registry.
std::expected<const zox_script_protocol::ids::IdCatalog *, std::string> id_catalog();

std::expected<zox_core::RNode, Reply> find(std::string_view id);
std::expected<zox_core::NodeProbe, Reply> probe(std::string_view id);
std::expected<void, Reply> visible(std::string_view id);
// The given point, else the centre of the node's frame in its own coordinates.
zox_geometry::Point point_in(zox_core::RNode node, std::optional<std::array<double, 2>> at);
// Delivers the event and settles the reactive runtime.
std::expected<void, Reply> emit(std::string_view id, zox_spec::Event event);
std::expected<void, Reply> hosts_settled();
// For steps that may skip a missing element: settles, then true when the id
// names nothing; the failure while the interface is still settling.
std::expected<bool, Reply> absent_after_settling(std::string_view id);

zox_spec::Modifiers parse_modifiers(const std::vector<std::string> &names);
std::optional<std::array<std::uint8_t, 3>> parse_hex_color(std::string_view text);
// Exact, case-sensitive names: "compact", "medium", "expanded", "large", "extra-large".
std::optional<zox_spec::WidthClass> parse_width_class(std::string_view text);
// "compact", "medium", "expanded".
std::optional<zox_spec::HeightClass> parse_height_class(std::string_view text);

// Standard alphabet; malformed text gives no bytes.
std::vector<std::uint8_t> b64decode(std::string_view text);
std::string b64encode(std::span<const std::uint8_t> bytes);

// Ids and texts in messages: double quotes and backslash escapes.
std::string in_quotes(std::string_view text);

} // namespace zox_script
