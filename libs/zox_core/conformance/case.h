#pragma once
// A conformance case: what it proves, what it needs from the backend, the page
// it is driven on and the body that drives it.
#include "zox_core/build/piece.h"

#include "zox_async/future/future.h"
#include "zox_spec/support/cap.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_core::conformance {

class Drive;

// The error of a drive action and of a case body; shown as its message.
struct Fail {
    std::string message;
    bool operator==(const Fail &) const = default;
};

using DriveResult = std::expected<void, Fail>;
using DriveFuture = zox_async::BoxFuture<DriveResult>;

using SupportProbe = zox_spec::Support (*)();
using PageFn = std::function<std::optional<AnyPiece>()>;
using BodyFn = std::function<DriveFuture(Drive)>;

// Copies share the page and the body.
struct Case {
    std::string name;
    // Proof tags: "kind:", "cap:", "duty:" or "modifier:" and a name.
    std::vector<std::string> proofs;
    std::vector<zox_spec::Cap> required;
    std::vector<std::pair<std::string, SupportProbe>> supports;
    std::shared_ptr<const PageFn> page;
    std::vector<std::string> shots;
    std::shared_ptr<const BodyFn> body;
    bool headless = false;
    std::optional<double> timeout_secs;

    // Builders, for chaining in a test function.
    Case &proves(std::string_view kind) &;
    Case &proves_cap(zox_spec::Cap cap) &;
    Case &proves_duty(std::string_view duty) &;
    Case &proves_modifier(std::string_view modifier) &;
    Case &require(zox_spec::Cap cap) &;
    Case &requires_support(std::string_view name, SupportProbe probe) &;
    Case &shot(std::string_view name) &;
    Case &with_page(PageFn page) &;
    Case &with_body(BodyFn body) &;
    Case &&proves(std::string_view kind) && { return std::move(proves(kind)); }
    Case &&proves_cap(zox_spec::Cap cap) && { return std::move(proves_cap(cap)); }
    Case &&proves_duty(std::string_view duty) && { return std::move(proves_duty(duty)); }
    Case &&proves_modifier(std::string_view m) && { return std::move(proves_modifier(m)); }
    Case &&require(zox_spec::Cap cap) && { return std::move(require(cap)); }
    Case &&requires_support(std::string_view n, SupportProbe p) && {
        return std::move(requires_support(n, p));
    }
    Case &&shot(std::string_view name) && { return std::move(shot(name)); }
    Case &&with_page(PageFn page) && { return std::move(with_page(std::move(page))); }
    Case &&with_body(BodyFn body) && { return std::move(with_body(std::move(body))); }

    // The first needed support the backend answers unsupported for; later probes are not called.
    std::optional<std::string> missing_support() const;
    // Nothing, and nothing called, without a page.
    std::optional<AnyPiece> build_page() const;
    // Without a body: drops the drive and succeeds at the first poll.
    DriveFuture run_body(Drive drive) const;
};

// A test function's record: its full path and the function that builds its case.
struct TestFn {
    std::string_view path;
    Case (*make)();

    // The last "::" segment, trimmed, with "_" written as "-".
    std::string name() const;
    // The built case, named by name().
    Case case_() const;
};

// Adds the test to this thread's run-time list unless its `make` is there already.
void register_test(TestFn test);
// The compiled tests, then the run-time ones whose `make` is not listed yet.
std::vector<TestFn> tests();
// One case per test, stably sorted by name.
std::vector<Case> cases();
// The case of the first test whose derived name is `name`; only that test function runs.
std::optional<Case> case_named(std::string_view name);

namespace registry {

std::vector<TestFn> compiled_tests();
// Fails at the first compiled test whose derived name an earlier one has.
std::expected<void, std::string> validate_registry();

// One per declared test, made at static initialisation.
struct Registration {
    Registration(const char *(*pretty)(), Case (*make)());
};

// The qualified function name out of a compiler's pretty function text.
std::string path_of(std::string_view pretty, std::string_view prefix);

} // namespace registry

} // namespace zox_core::conformance

// Declares a conformance test: `ZOX_TEST(list_reorder_basic) { return Case{}...; }`.
// Its path is the enclosing namespaces and the function's name.
#define ZOX_TEST(fn)                                                                                         \
    ::zox_core::conformance::Case fn();                                                                      \
    static const char *zox_test_path_##fn() {                                                                \
        return __PRETTY_FUNCTION__;                                                                          \
    }                                                                                                        \
    static const ::zox_core::conformance::registry::Registration zox_test_registration_##fn(                 \
        &zox_test_path_##fn, &fn);                                                                           \
    ::zox_core::conformance::Case fn()
