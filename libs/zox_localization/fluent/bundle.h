#pragma once
// A set of messages and terms for one locale, with the functions and the
// value formatter that formatting may call.
#include "zox_localization/fluent/ast.h"
#include "zox_localization/fluent/memoizer.h"
#include "zox_localization/fluent/value.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zox_localization::fluent {

using Function = std::function<Value(std::span<const Value> positional, const FluentArgs &named)>;
// Answers the text of a value, or nothing to leave it to the default text.
using ValueFormatter = std::function<std::optional<std::string>(const Value &value, Memoizer &memo)>;

class Bundle {
public:
    // `locale` is a language identifier ("en", "zh-Hant-TW"); it picks the
    // plural rules and is what the formatters see.
    explicit Bundle(std::string locale);
    Bundle(Bundle &&) noexcept;
    Bundle &operator=(Bundle &&) noexcept;
    ~Bundle();

    const std::string &locale() const { return memo_->locale(); }

    // Adds the entries of a resource. An id that is already defined keeps
    // its first definition; answers how many entries were refused so.
    std::size_t add_resource(Resource resource);
    // False when a function of that name exists (it is kept).
    bool add_function(std::string name, Function fn);
    void set_formatter(ValueFormatter formatter) { formatter_ = std::move(formatter); }
    // On by default: placeables are wrapped in U+2068 ... U+2069 when the
    // pattern has more than one element.
    void set_use_isolating(bool on) { use_isolating_ = on; }

    const Entry *message(std::string_view id) const;
    const Entry *term(std::string_view id) const;
    const Function *function(std::string_view name) const;

    // Formats a pattern of this bundle. Problems (a missing variable or
    // message, a failed function, a reference cycle) are appended to
    // `errors` when given; the text then shows a stand-in for the placeable.
    std::string format_pattern(const Pattern &pattern, const FluentArgs *args,
                               std::vector<std::string> *errors = nullptr) const;

    Memoizer &memoizer() const { return *memo_; }
    const ValueFormatter &formatter() const { return formatter_; }
    bool use_isolating() const { return use_isolating_; }

private:
    std::vector<std::unique_ptr<Resource>> resources_;
    std::unordered_map<std::string, const Entry *> messages_;
    std::unordered_map<std::string, const Entry *> terms_;
    std::unordered_map<std::string, Function> functions_;
    ValueFormatter formatter_;
    bool use_isolating_ = true;
    std::unique_ptr<Memoizer> memo_;
};

} // namespace zox_localization::fluent
