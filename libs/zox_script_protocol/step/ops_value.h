/*
 * Describes editing operations as aggregates that hold data and no behaviour. In each one,
 * fields() pairs a wire name with a member pointer, and Step's generic code walks that tuple to
 * read, write and query the step. Tuple order matters because array-form steps carry no member
 * names: the elements after the operation name can only be matched by position. Reordering a tuple
 * therefore changes what existing array steps mean, even though object steps still read the same.
 */
#pragma once
// Value, selection, list and tree steps.
#include "zox_script_protocol/step/op_common.h"

namespace zox_script_protocol::steps {

struct Submit {
    ZOX_STEP_OP(Submit, "submit");
    std::string id;
    static constexpr auto fields() { return std::tuple{required("id", &Submit::id)}; }
};

struct Input {
    ZOX_STEP_OP(Input, "input");
    std::string id;
    // The three payloads are independent optionals, and nothing in this struct ties them together.
    // Code that consumes the step has to cope with none or several being set.
    std::optional<std::string> text;
    std::optional<std::string> key;
    std::optional<Args> args;
    static constexpr auto fields() {
        return std::tuple{required("id", &Input::id), defaulted("text", &Input::text),
                          defaulted("key", &Input::key), defaulted("args", &Input::args)};
    }
};

struct SetValue {
    ZOX_STEP_OP(SetValue, "set_value");
    std::string id;
    double value = 0;
    static constexpr auto fields() {
        return std::tuple{required("id", &SetValue::id), required("value", &SetValue::value)};
    }
};

struct Toggle {
    ZOX_STEP_OP(Toggle, "toggle");
    std::string id;
    // Three states: true, false, or not given. A plain bool would merge the last two.
    std::optional<bool> value;
    static constexpr auto fields() {
        return std::tuple{required("id", &Toggle::id), defaulted("value", &Toggle::value)};
    }
};

struct Activate {
    ZOX_STEP_OP(Activate, "activate");
    std::string id;
    std::uint64_t index = 0;
    static constexpr auto fields() {
        return std::tuple{required("id", &Activate::id), required("index", &Activate::index)};
    }
};

struct Select {
    ZOX_STEP_OP(Select, "select");
    std::string id;
    // Signed, unlike the index of Activate, so a negative number is representable here.
    std::int64_t index = 0;
    // Marked omitted_when_default, whereas the flag of the same name in ContextMenu is marked
    // defaulted; the two are not declared alike on the wire.
    bool if_present = false;
    static constexpr auto fields() {
        return std::tuple{required("id", &Select::id), required("index", &Select::index),
                          omitted_when_default("if_present", &Select::if_present)};
    }
};

struct Reorder {
    ZOX_STEP_OP(Reorder, "reorder");
    std::string id;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    // In array form ["reorder", "list", 2, 0] gives from = 2 and to = 0, so swapping the last two
    // entries would reverse the move.
    static constexpr auto fields() {
        return std::tuple{required("id", &Reorder::id), required("from", &Reorder::from),
                          required("to", &Reorder::to)};
    }
};

ZOX_STEP_UNIT(Undo, "undo");
ZOX_STEP_UNIT(Redo, "redo");

struct Expand {
    ZOX_STEP_OP(Expand, "expand");
    std::string id;
    std::string row;
    // Starts as true, so a step that names only the id and row asks for expansion; collapsing has
    // to be spelled out as false.
    bool expanded = true;
    static constexpr auto fields() {
        return std::tuple{required("id", &Expand::id), required("row", &Expand::row),
                          defaulted("expanded", &Expand::expanded)};
    }
};

struct TreeMove {
    ZOX_STEP_OP(TreeMove, "tree_move");
    std::string id;
    std::string row;
    // Parent and index are optional so that leaving them out differs from an empty parent name or
    // position 0.
    std::optional<std::string> parent;
    std::optional<std::uint64_t> index;
    static constexpr auto fields() {
        return std::tuple{required("id", &TreeMove::id), required("row", &TreeMove::row),
                          defaulted("parent", &TreeMove::parent), defaulted("index", &TreeMove::index)};
    }
};

struct DeleteRow {
    ZOX_STEP_OP(DeleteRow, "delete_row");
    std::string id;
    // A number here and in SwipeRow, but a string in Expand and TreeMove, so row values cannot be
    // carried over between the two pairs.
    std::uint64_t row = 0;
    static constexpr auto fields() {
        return std::tuple{required("id", &DeleteRow::id), required("row", &DeleteRow::row)};
    }
};

struct SwipeRow {
    ZOX_STEP_OP(SwipeRow, "swipe_row");
    std::string id;
    std::uint64_t row = 0;
    std::optional<std::string> edge;
    // A plain number rather than an optional: a step that omits it is indistinguishable from one
    // that says 0.
    std::uint64_t action = 0;
    std::optional<std::string> label;
    std::optional<std::string> key;
    static constexpr auto fields() {
        return std::tuple{required("id", &SwipeRow::id),        required("row", &SwipeRow::row),
                          defaulted("edge", &SwipeRow::edge),   defaulted("action", &SwipeRow::action),
                          defaulted("label", &SwipeRow::label), defaulted("key", &SwipeRow::key)};
    }
};

} // namespace zox_script_protocol::steps
