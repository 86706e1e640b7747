#pragma once
// One automation operation: the unit a request carries, a script lists, the
// recorder writes and the executor runs. Read from a JSON object tagged by
// "op" or from an array whose first element names the operation.
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/step/ops_assert.h"
#include "zox_script_protocol/step/ops_pointer.h"
#include "zox_script_protocol/step/ops_query.h"
#include "zox_script_protocol/step/ops_value.h"
#include "zox_script_protocol/step/ops_web.h"
#include "zox_script_protocol/step/ops_window.h"

namespace zox_script_protocol {

class Step {
public:
    // In declared order: the order of the "unknown variant" list and of op().
    using Variant = std::variant<
        steps::IdCatalog, steps::IdMounted, steps::WaitFor, steps::WaitIdle, steps::MemoryUsage,
        steps::MemoryWatch, steps::ScrollTo, steps::Tap, steps::Key, steps::Press, steps::LongPress,
        steps::DoubleTap, steps::Touches, steps::Pointer, steps::Drop, steps::Drag, steps::Hover, steps::Pan,
        steps::Pinch, steps::Rotate, steps::Submit, steps::Input, steps::SetValue, steps::Toggle,
        steps::Activate, steps::Select, steps::Reorder, steps::Undo, steps::Redo, steps::Expand,
        steps::TreeMove, steps::DeleteRow, steps::SwipeRow, steps::WebEval, steps::ContextMenu, steps::Menu,
        steps::Toolbar, steps::AssertVisible, steps::AssertMissing, steps::AssertHidden, steps::AssertText,
        steps::AssertValue, steps::AssertFrame, steps::AssertDisplayed, steps::SamplePixel,
        steps::AssertOpenedUrl, steps::AssertAnnounced, steps::AssertNative, steps::AssertNoPlaceholders,
        steps::CloseWindow, steps::Screenshot, steps::Pause, steps::DeepLink, steps::OpenUrl, steps::Navigate,
        steps::NavBack, steps::AssertRoute, steps::DialogMode, steps::AssertNotPresented,
        steps::AssertPresented, steps::Respond, steps::A11yAudit, steps::Tests, steps::RunTests, steps::Focus,
        steps::AssertFocused, steps::ExpectExit, steps::SizeClass, steps::Resize>;

    static constexpr std::size_t kOperationCount = std::variant_size_v<Variant>;

    Step() = default;
    template <class Op>
    requires std::is_constructible_v<Variant, Op> Step(Op op) : value(std::move(op)) {}

    // Reads a step from an already parsed value: no position in messages.
    static std::expected<Step, std::string> from_value(const JsonValue &value);
    static std::expected<Step, std::string> from_json(const nlohmann::json &value);
    // Reads a step from JSON text; messages end with " at line {} column {}".
    static std::expected<Step, std::string> from_text(std::string_view text);

    // The written form: an object with "op" and one member per field.
    nlohmann::json to_json() const;

    // The operation's wire name, such as "tap".
    std::string_view op() const;
    // The element references the step names: "id", "relative_to", "item_id",
    // then a toolbar's "item", in that order.
    std::vector<std::string> element_references() const;

    template <class Op> const Op *get_if() const { return std::get_if<Op>(&value); }

    bool operator==(const Step &) const = default;

    Variant value;
};

// Whether the step's operation requires the named field (an "assert_value"
// needs its "value" even when that value is null).
bool is_required_field(const Step &step, std::string_view name);

// All wire names, in declared order.
std::span<const std::string_view> operation_names();

// The second phase of reading, shared by the text and value readers: the
// fields of the operation at `index` from the members other than "op" (object
// form) or from the elements after the name (sequence form).
std::expected<Step, std::string> read_step_fields(std::size_t index,
                                                  std::span<const JsonMember *const> members);
std::expected<Step, std::string> read_step_fields(std::size_t index, std::span<const JsonValue> elements);
// The index of an operation name, or the "unknown variant" message.
std::expected<std::size_t, TextFault> operation_index(std::string_view name);

} // namespace zox_script_protocol
