#pragma once
// Shared by the operation records: each names its wire tag ("op") and the
// name its length errors use ("struct variant Step::WaitFor ...").
#include <string_view>

#include "zox_script_protocol/step/field.h"

#define ZOX_STEP_OP(Type, wire)                                                                              \
    static constexpr std::string_view kOp = wire;                                                            \
    static constexpr std::string_view kName = #Type;                                                         \
    bool operator==(const Type &) const = default

#define ZOX_STEP_UNIT(Type, wire)                                                                            \
    struct Type {                                                                                            \
        ZOX_STEP_OP(Type, wire);                                                                             \
        static constexpr auto fields() { return std::tuple<>{}; }                                            \
    }
