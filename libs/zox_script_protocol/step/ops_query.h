/*
 * Plain data structs whose fields() tuples tell Step's shared readers and writer which JSON
 * members an operation has; each struct is reached through its place in Step::Variant, which also
 * fixes its numeric index.
 */
#pragma once
// Catalog, wait and memory steps.
#include "zox_script_protocol/step/op_common.h"

namespace zox_script_protocol::steps {

ZOX_STEP_UNIT(IdCatalog, "id_catalog");
ZOX_STEP_UNIT(IdMounted, "id_mounted");

struct WaitFor {
    ZOX_STEP_OP(WaitFor, "wait_for");
    std::string id;
    // Stays empty when no timeout is given, so an explicit 0 remains distinguishable.
    std::optional<double> timeout_secs;
    static constexpr auto fields() {
        return std::tuple{required("id", &WaitFor::id), defaulted("timeout_secs", &WaitFor::timeout_secs)};
    }
};

ZOX_STEP_UNIT(WaitIdle, "wait_idle");

struct MemoryUsage {
    ZOX_STEP_OP(MemoryUsage, "memory_usage");
    // Without a value the step carries no limit at all, which differs from a limit of zero.
    std::optional<memory::MemorySize> fail_if_above;
    static constexpr auto fields() {
        return std::tuple{defaulted("fail_if_above", &MemoryUsage::fail_if_above)};
    }
};

struct MemoryWatch {
    ZOX_STEP_OP(MemoryWatch, "memory_watch");
    std::uint64_t interval_ms = 0;
    static constexpr auto fields() { return std::tuple{required("interval_ms", &MemoryWatch::interval_ms)}; }
};

} // namespace zox_script_protocol::steps
