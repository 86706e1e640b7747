/*
 * Describes conformance cases and keeps the tests that make them. A case is filled through chained
 * setters and later asked for its page and body; a test pairs a factory with a path, from which
 * the case's name is derived. Tests come from two lists, one filled by Registration objects and
 * one through register_test, and lookups see both. Cases are made afresh by calling the factory,
 * so two lookups give separate objects.
 */
#include "zox_core/conformance/case.h"

#include "zox_core/conformance/conformance_group.h"
#include "zox_core/conformance/drive.h"

#include <algorithm>
#include <deque>
#include <set>

namespace zox_core::conformance {

Case &Case::proves(std::string_view kind) & {
    // All proofs share one list; the prefix before the colon keeps kinds, caps, duties and
    // modifiers apart.
    proofs.push_back("kind:" + std::string(kind));
    return *this;
}
Case &Case::proves_cap(zox_spec::Cap cap) & {
    proofs.push_back("cap:" + std::string(zox_spec::cap_name(cap)));
    return *this;
}
Case &Case::proves_duty(std::string_view duty) & {
    proofs.push_back("duty:" + std::string(duty));
    return *this;
}
Case &Case::proves_modifier(std::string_view modifier) & {
    proofs.push_back("modifier:" + std::string(modifier));
    return *this;
}
Case &Case::require(zox_spec::Cap cap) & {
    required.push_back(cap);
    return *this;
}
Case &Case::requires_support(std::string_view support, SupportProbe probe) & {
    supports.emplace_back(std::string(support), probe);
    return *this;
}
Case &Case::shot(std::string_view shot_name) & {
    shots.emplace_back(shot_name);
    return *this;
}
Case &Case::with_page(PageFn fn) & {
    // Held by shared pointer to const, so copies of a case share one callable.
    page = std::make_shared<const PageFn>(std::move(fn));
    return *this;
}
Case &Case::with_body(BodyFn fn) & {
    body = std::make_shared<const BodyFn>(std::move(fn));
    return *this;
}

// Names the first support, in the order added, whose probe answers Unsupported; a null probe is
// skipped.
std::optional<std::string> Case::missing_support() const {
    for (const auto &[support, probe] : supports)
        if (probe && probe() == zox_spec::Support::Unsupported)
            return support;
    return std::nullopt;
}

std::optional<AnyPiece> Case::build_page() const {
    // An empty function counts as no page, as calling it would throw.
    if (!page || !*page)
        return std::nullopt;
    return (*page)();
}

DriveFuture Case::run_body(Drive drive) const {
    if (!body || !*body) {
        { Drive released = std::move(drive); }
        return ready({});
    }
    return (*body)(std::move(drive));
}

namespace {

bool is_blank(unsigned c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0d);
}

// Unicode white space as UTF-8 sequences, beyond ASCII.
std::size_t blank_at(std::string_view s, std::size_t i, bool backwards) {
    // The result is the byte length of the blank starting at i, or, backwards, of the one ending
    // just before i: 1 for ASCII, 2 or 3 for a table entry, 0 for none.
    static const std::string_view kWide[] = {"\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80",
                                             "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84",
                                             "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88",
                                             "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9",
                                             "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};
    if (backwards) {
        if (i == 0)
            return 0;
        if (is_blank(static_cast<unsigned char>(s[i - 1])))
            return 1;
        // The size test must come first, since i - w.size() would wrap near the start of the text.
        for (std::string_view w : kWide)
            if (i >= w.size() && s.substr(i - w.size(), w.size()) == w)
                return w.size();
        return 0;
    }
    if (i >= s.size())
        return 0;
    if (is_blank(static_cast<unsigned char>(s[i])))
        return 1;
    for (std::string_view w : kWide)
        if (s.substr(i, w.size()) == w)
            return w.size();
    return 0;
}

std::vector<TestFn> &compiled() {
    // A function-local static is made on first use, so registrations in other source files can add
    // to it whatever order they are initialised in.
    static std::vector<TestFn> list;
    return list;
}

} // namespace

// Keeps what follows the last "::", trims blanks and turns underscores into hyphens:
// "demo::button_tap" becomes "button-tap".
std::string TestFn::name() const {
    std::string_view last = path;
    if (auto at = last.rfind("::"); at != std::string_view::npos)
        last = last.substr(at + 2);
    while (std::size_t n = blank_at(last, 0, false))
        last.remove_prefix(n);
    while (std::size_t n = blank_at(last, last.size(), true))
        last.remove_suffix(n);
    std::string out(last);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

Case TestFn::case_() const {
    Case c = make();
    // Replaces any name the factory set, so the case carries the name case_named looks for.
    c.name = name();
    return c;
}

void register_test(TestFn test) {
    auto &runtime = group().runtime;
    // The factory's address identifies a test: adding the same one again, even with another path,
    // changes nothing.
    for (const TestFn &known : runtime)
        if (known.make == test.make)
            return;
    runtime.push_back(test);
}

std::vector<TestFn> tests() {
    std::vector<TestFn> out = compiled();
    // A test in both lists appears once, at its compiled place and with its compiled path.
    for (const TestFn &test : group().runtime)
        if (std::none_of(out.begin(), out.end(), [&](const TestFn &t) { return t.make == test.make; }))
            out.push_back(test);
    return out;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const TestFn &test : tests())
        out.push_back(test.case_());
    // Stable, so cases of equal name keep the order of tests().
    std::stable_sort(out.begin(), out.end(), [](const Case &a, const Case &b) { return a.name < b.name; });
    return out;
}

std::optional<Case> case_named(std::string_view name) {
    // Names are compared before any case is made, so only the matching factory runs; among equal
    // names the first wins.
    for (const TestFn &test : tests())
        if (test.name() == name)
            return test.case_();
    return std::nullopt;
}

namespace registry {

std::vector<TestFn> compiled_tests() {
    return compiled();
}

std::expected<void, std::string> validate_registry() {
    // Compares converted names, so "x::a_b" and "y::a_b" clash although their paths differ. The
    // first repeat ends the check.
    std::set<std::string> seen;
    for (const TestFn &test : compiled()) {
        std::string name = test.name();
        if (!seen.insert(name).second)
            return std::unexpected("duplicate conformance test name " + name + "; rename one before running");
    }
    return {};
}

// Cuts the parameters, then everything up to the last blank, then the prefix of the final name:
// "const char* demo::zox_test_path_tap()" with prefix "zox_test_path_" gives "demo::tap".
std::string path_of(std::string_view pretty, std::string_view prefix) {
    std::string_view s = pretty;
    if (auto paren = s.find('('); paren != std::string_view::npos)
        s = s.substr(0, paren);
    if (auto blank = s.rfind(' '); blank != std::string_view::npos)
        s = s.substr(blank + 1);
    std::string out(s);
    std::size_t last = out.rfind("::");
    std::size_t start = last == std::string::npos ? 0 : last + 2;
    if (out.compare(start, prefix.size(), prefix) == 0)
        out.erase(start, prefix.size());
    return out;
}

Registration::Registration(const char *(*pretty)(), Case (*make)()) {
    // Paths live as long as the program: the records hold views of them.
    static std::deque<std::string> paths;
    // A deque leaves its elements in place on push_back, so views of earlier paths stay valid; a
    // growing vector would move the strings.
    paths.push_back(path_of(pretty(), "zox_test_path_"));
    compiled().push_back(TestFn{paths.back(), make});
}

} // namespace registry

} // namespace zox_core::conformance
