#pragma once
// How an operation declares its fields: wire name, member and presence, in
// declared order. The reader, the writer and the sequence form all follow it.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "zox_script_protocol/memory/memory_size.h"
#include "zox_script_protocol/step/policies.h"

namespace zox_script_protocol {

// x then y, in the element's own points.
using Point = std::array<double, 2>;
// Named arguments of a catalog message, ordered by name.
using Args = std::map<std::string, nlohmann::json>;

enum class Presence {
    Required,
    Defaulted,          // absent: none, or the member's initial value
    OmittedWhenDefault, // as Defaulted, and not written at that value
};

template <class Op, class M> struct Field {
    std::string_view name;
    M Op::*member;
    Presence presence;
};

template <class Op, class M> constexpr Field<Op, M> required(std::string_view name, M Op::*member) {
    return {name, member, Presence::Required};
}

template <class Op, class M> constexpr Field<Op, M> defaulted(std::string_view name, M Op::*member) {
    return {name, member, Presence::Defaulted};
}

template <class Op, class M>
constexpr Field<Op, M> omitted_when_default(std::string_view name, M Op::*member) {
    return {name, member, Presence::OmittedWhenDefault};
}

} // namespace zox_script_protocol
