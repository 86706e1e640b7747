/*
 * Turns JSON into a Step and back by way of tables built from the alternatives of Step::Variant at
 * compile time. Reading has two phases: the "op" name is resolved to an index, then that index
 * picks the reader which fills the matching struct from the remaining members or elements. Faults
 * travel as TextFault internally and become plain strings at the public functions. Writing and
 * field queries go the other way, visiting the stored alternative. The variant's order is the one
 * thing that holds names, readers and indices together.
 */
#include "zox_script_protocol/step/step.h"

#include <array>

#include "zox_script_protocol/json/text_reader.h"
#include "zox_script_protocol/step/detail/read_fields.h"
#include "zox_script_protocol/step/field_io.h"
#include "zox_script_protocol/step/step_text.h"

#include "zox_process/core/try.h"

namespace zox_script_protocol {

namespace {

template <std::size_t I> using Alternative = std::variant_alternative_t<I, Step::Variant>;

using ObjectReader = std::expected<Step, TextFault> (*)(std::span<const JsonMember *const>);
using SequenceReader = std::expected<Step, TextFault> (*)(std::span<const JsonValue>);

// One instance exists per operation, which gives all of them the same signature so that they fit
// in one table. A fault from the field reader is returned as it is.
template <class Op> std::expected<Step, TextFault> object_reader(std::span<const JsonMember *const> members) {
    return Step(ZOX_TRY(field_io::read_object<Op>(members)));
}

// The type name is passed along for messages, so for WaitFor the prefix and name are "struct
// variant Step::" and "WaitFor".
template <class Op> std::expected<Step, TextFault> sequence_reader(std::span<const JsonValue> elements) {
    return Step(ZOX_TRY(field_io::read_sequence<Op>(elements, "struct variant Step::", Op::kName)));
}

template <std::size_t... I> constexpr auto make_names(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{Alternative<I>::kOp...};
}

template <std::size_t... I> constexpr auto make_object_readers(std::index_sequence<I...>) {
    return std::array<ObjectReader, sizeof...(I)>{&object_reader<Alternative<I>>...};
}

template <std::size_t... I> constexpr auto make_sequence_readers(std::index_sequence<I...>) {
    return std::array<SequenceReader, sizeof...(I)>{&sequence_reader<Alternative<I>>...};
}

// All three tables expand this same sequence, so position i means the same operation in each and
// equals the variant's index. For example, "wait_for" is third in Step::Variant, so index 2 gives
// its name and both of its readers.
constexpr auto kIndices = std::make_index_sequence<Step::kOperationCount>{};
constexpr auto kNames = make_names(kIndices);
constexpr auto kObjectReaders = make_object_readers(kIndices);
constexpr auto kSequenceReaders = make_sequence_readers(kIndices);

// Built on first use and kept for the rest of the program, so the returned reference stays valid
// and only the failure path pays for it. The text begins "one of `id_catalog`, `id_mounted`,
// `wait_for`".
const std::string &unknown_variant_list() {
    static const std::string list = [] {
        std::string out = "one of ";
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (i)
                out += ", ";
            out += "`" + std::string(kNames[i]) + "`";
        }
        return out;
    }();
    return list;
}

// The type is checked before the text is used, so a number or null as the tag reports a wrong type
// and not an unknown name.
std::expected<std::size_t, TextFault> tag_index(const JsonValue &tag) {
    if (!tag.is_string())
        return field_io::invalid_type(tag, "variant identifier");
    return operation_index(tag.text);
}

// Reads a step from an already parsed value.
std::expected<Step, TextFault> step_from_value(const JsonValue &value) {
    if (value.is_object()) {
        std::optional<std::size_t> index;
        // Holds pointers into value.members, not copies, so value must outlive the read. "op" may
        // stand anywhere among the members, which is why the others are gathered before any field
        // is read.
        std::vector<const JsonMember *> rest;
        rest.reserve(value.members.size());
        for (auto &m : value.members) {
            if (m.key != "op") {
                rest.push_back(&m);
                continue;
            }
            // Only "op" is checked for repeats here; other repeated keys are all passed on in
            // their original order. An unknown first tag is reported before a second one is
            // noticed.
            if (index)
                return std::unexpected(TextFault{"duplicate field `op`"});
            index = ZOX_TRY(tag_index(m.value));
        }
        if (!index)
            return std::unexpected(TextFault{"missing field `op`"});
        return detail::read_fields(*index, std::span<const JsonMember *const>(rest));
    }
    if (value.is_array()) {
        if (value.items.empty())
            return std::unexpected(TextFault{"missing field `op`"});
        const std::size_t index = ZOX_TRY(tag_index(value.items[0]));
        // Element 0 is the tag, so the fields start at 1: ["wait_for", "x", 5] passes "x" and 5 on
        // for id and timeout_secs.
        return detail::read_fields(index, std::span<const JsonValue>(value.items).subspan(1));
    }
    return field_io::invalid_type(value, "internally tagged enum Step");
}

} // namespace

// The index is used unchecked and must be below Step::kOperationCount. An index returned by
// operation_index meets this.
std::expected<Step, TextFault> detail::read_fields(std::size_t index,
                                                   std::span<const JsonMember *const> members) {
    return kObjectReaders[index](members);
}

std::expected<Step, TextFault> detail::read_fields(std::size_t index, std::span<const JsonValue> elements) {
    return kSequenceReaders[index](elements);
}

std::span<const std::string_view> operation_names() {
    return kNames;
}

// Answers from the operation's type and not from the values it holds: "value" is required for
// SetValue but not for Toggle. A name the operation does not have gives false.
bool is_required_field(const Step &step, std::string_view name) {
    return std::visit(
        [&](const auto &op) {
            bool required = false;
            field_io::for_each_field(std::remove_cvref_t<decltype(op)>::fields(),
                                     [&](auto, const auto &field) {
                                         if (field.name == name && field.presence == Presence::Required)
                                             required = true;
                                     });
            return required;
        },
        step.value);
}

// The result is a position in kNames and so can be passed straight to read_step_fields. Comparison
// is exact, and the failure message lists every accepted name.
std::expected<std::size_t, TextFault> operation_index(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return i;
    return std::unexpected(
        TextFault{"unknown variant `" + std::string(name) + "`, expected " + unknown_variant_list()});
}

std::expected<Step, std::string> read_step_fields(std::size_t index,
                                                  std::span<const JsonMember *const> members) {
    return with_text(detail::read_fields(index, members));
}

std::expected<Step, std::string> read_step_fields(std::size_t index, std::span<const JsonValue> elements) {
    return with_text(detail::read_fields(index, elements));
}

std::expected<Step, std::string> Step::from_value(const JsonValue &value) {
    return with_text(step_from_value(value));
}

// Converts to the project's own JsonValue first so that both value forms share one reader; a
// failed conversion is reported before any step rule applies.
std::expected<Step, std::string> Step::from_json(const nlohmann::json &value) {
    auto converted = from_nlohmann(value);
    if (!converted)
        return std::unexpected(converted.error().text());
    return with_text(step_from_value(*converted));
}

std::expected<Step, std::string> Step::from_text(std::string_view text) {
    TextReader reader(text);
    auto step = read_step_text(reader);
    if (!step)
        return std::unexpected(step.error().text());
    // A complete step followed by more text is still an error, so this check has to come after the
    // step has been read and before it is returned.
    if (auto end = reader.end(); !end)
        return std::unexpected(end.error().text());
    return std::move(*step);
}

nlohmann::json Step::to_json() const {
    return std::visit([](const auto &op) { return field_io::write_op(op); }, value);
}

std::string_view Step::op() const {
    return kNames[value.index()];
}

// Works on the written JSON and so covers any operation with these member names without listing
// types. Absent or null members fail the string test and are skipped. Duplicates are kept.
std::vector<std::string> Step::element_references() const {
    auto written = to_json();
    std::vector<std::string> out;
    for (const char *key : {"id", "relative_to", "item_id"}) {
        auto it = written.find(key);
        if (it != written.end() && it->is_string())
            out.push_back(it->get<std::string>());
    }
    // A Toolbar has none of the three names above, so its item is the sole entry in the result.
    if (auto *toolbar = get_if<steps::Toolbar>())
        out.push_back(toolbar->item);
    return out;
}

} // namespace zox_script_protocol
