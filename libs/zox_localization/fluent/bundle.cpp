/*
 * Holds Fluent resources for one locale and turns their patterns into text. add_resource() indexes
 * entries by id, and format_pattern() starts a fresh Resolver that walks a pattern, recursing
 * through references, function calls and selects and looking names up in the bundle. A name that
 * cannot be resolved does not end the run: it leaves braced text such as "{$name}" in the output,
 * and problems are usually also reported to the caller's error list. Plural rules are kept in the
 * bundle's Memoizer, so later runs reuse them.
 */
#include "zox_localization/fluent/bundle.h"

#include "zox_localization/detail/icu_locale.h"

#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include <algorithm>
#include <cmath>

namespace zox_localization::fluent {
namespace {

// A message that expands into more placeables than any real text needs is a
// billion-laughs style catalog; stop instead of building huge strings.
constexpr int kMaxPlaceables = 100;

constexpr const char *kFirstStrongIsolate = "\u2068";
constexpr const char *kPopDirectionalIsolate = "\u2069";

// `numbers` is set together with `rules`, so a non-null `rules` means `numbers` can be
// dereferenced.
struct PluralRulesMemo {
    std::shared_ptr<icu::PluralRules> rules; // null when the locale has none
    std::optional<icu::number::LocalizedNumberFormatter> numbers;
};

// Looks up the memo first and builds on a miss. A locale text that does not parse falls back to
// English rules. A failed build is stored as well, with null rules, and plural_category() then
// answers "other".
const PluralRulesMemo &plural_memo(Memoizer &memo) {
    if (auto *found = memo.find<PluralRulesMemo>("cardinal"))
        return *found;
    PluralRulesMemo built;
    auto locale = detail::parse_icu_locale(memo.locale());
    if (!locale)
        locale = icu::Locale::getEnglish();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(*locale, UPLURAL_TYPE_CARDINAL, status));
    if (U_SUCCESS(status)) {
        built.rules = std::move(rules);
        built.numbers = icu::number::NumberFormatter::withLocale(*locale).grouping(UNUM_GROUPING_OFF);
    }
    return memo.insert("cardinal", std::move(built));
}

// The plural category of a number as it would be shown: "1.0" is not "one"
// in English, so the rules see the formatted number, visible zeros included.
std::string plural_category(Memoizer &memo, const FluentNumber &number) {
    const PluralRulesMemo &plural = plural_memo(memo);
    if (!plural.rules)
        return "other";
    UErrorCode status = U_ZERO_ERROR;
    auto shown = number.shown_digits();
    // ICU's rules look at visible fraction digits, so "1.50" is formatted with exactly two. When
    // shown_digits() gives nothing, the double itself is formatted with none.
    int fraction = shown ? static_cast<int>(std::min<std::size_t>(shown->fraction_digits(), 999)) : 0;
    auto formatter = plural.numbers->precision(icu::number::Precision::minMaxFraction(fraction, fraction));
    icu::number::FormattedNumber formatted =
        shown ? formatter.formatDecimal(shown->text(), status) : formatter.formatDouble(number.value, status);
    if (U_FAILURE(status))
        return "other";
    icu::UnicodeString keyword = plural.rules->select(formatted, status);
    if (U_FAILURE(status))
        return "other";
    std::string out;
    keyword.toUTF8String(out);
    return out;
}

// The state of one formatting run. The cycle list, the placeable count and the stop flag are
// shared by all nested patterns, so a Resolver serves a single format_pattern() call.
class Resolver {
public:
    Resolver(const Bundle &bundle, const FluentArgs *args, std::vector<std::string> *errors)
        : bundle_(bundle), args_(args), errors_(errors) {}

    // Appends the pattern to `out`, and is re-entered for references and select variants. Once
    // dirty_ is set, each open level stops at its next element, keeping the text already written.
    void write_pattern(const Pattern &pattern, std::string &out) {
        if (dirty_)
            return;
        // Compares addresses along the path that is open now, not everything seen so far. A
        // message used twice side by side is fine because the first use was popped; one that
        // reaches itself again is a cycle.
        if (std::find(travelled_.begin(), travelled_.end(), &pattern) != travelled_.end()) {
            error("cyclic reference");
            out += "{???}";
            return;
        }
        travelled_.push_back(&pattern);
        // A pattern made of one lone placeable has no surrounding text to protect, so it gets no
        // isolates.
        bool many = pattern.elements.size() > 1;
        for (const auto &el : pattern.elements) {
            if (dirty_)
                break;
            if (el.is_text) {
                out += el.text;
                continue;
            }
            // The count runs across nesting: the 101st placeable of the whole run stops it,
            // whichever pattern it is in. The break comes before an opening isolate is written,
            // and outer levels still write their closing one, so the marks stay paired.
            if (++placeables_ > kMaxPlaceables) {
                dirty_ = true;
                error("too many placeables");
                break;
            }
            // Every placeable, references and literals too: a message or term
            // may be written in the other direction from the text around it.
            bool isolate = bundle_.use_isolating() && many;
            if (isolate)
                out += kFirstStrongIsolate;
            write_expression(el.placeable, out);
            if (isolate)
                out += kPopDirectionalIsolate;
        }
        travelled_.pop_back();
    }

private:
    void error(std::string message) {
        if (errors_)
            errors_->push_back(std::move(message));
    }

    // Gives null for an unknown id, for a missing attribute, and for a message that has attributes
    // but no value.
    const Pattern *referenced(const Expression &expr, const Entry *&entry) {
        entry = expr.kind == Expression::Kind::Term ? bundle_.term(expr.name) : bundle_.message(expr.name);
        if (!entry)
            return nullptr;
        if (!expr.attribute.empty())
            return entry->attribute(expr.attribute);
        return entry->value ? &*entry->value : nullptr;
    }

    // Spells the reference as in Fluent source: term "brand" with attribute "title" becomes
    // "-brand.title".
    static std::string reference_text(const Expression &expr) {
        switch (expr.kind) {
        case Expression::Kind::Message:
            return expr.attribute.empty() ? expr.name : expr.name + "." + expr.attribute;
        case Expression::Kind::Term:
            return "-" + (expr.attribute.empty() ? expr.name : expr.name + "." + expr.attribute);
        case Expression::Kind::Function:
            return expr.name + "()";
        case Expression::Kind::Variable:
            return "$" + expr.name;
        default:
            return "???";
        }
    }

    // Terms see only the arguments of their own call.
    FluentArgs term_args(const Expression &expr) {
        FluentArgs local;
        // Positional arguments of a term call are not read.
        for (const auto &named : expr.named)
            local.set(named.name, resolve(named.value));
        return local;
    }

    void write_reference(const Expression &expr, std::string &out) {
        const Entry *entry = nullptr;
        const Pattern *pattern = referenced(expr, entry);
        if (!pattern) {
            error("unknown reference " + reference_text(expr));
            out += "{" + reference_text(expr) + "}";
            return;
        }
        // A message gets no scope of its own: it sees the caller's arguments, or the term's when
        // it is referenced from inside a term.
        if (expr.kind != Expression::Kind::Term) {
            write_pattern(*pattern, out);
            return;
        }
        FluentArgs local = term_args(expr);
        // Terms can refer to other terms, so the previous scope is put back afterwards instead of
        // being cleared. `local` lives on this stack frame, and local_args_ must not point to it
        // after the return.
        const FluentArgs *saved = local_args_;
        local_args_ = &local;
        write_pattern(*pattern, out);
        local_args_ = saved;
    }

    // Inside a term there is no fallback to the outer arguments: a name the term call did not pass
    // counts as missing even if the caller of format_pattern() supplied it.
    const Value *variable(const std::string &name) const {
        const FluentArgs *args = local_args_ ? local_args_ : args_;
        return args ? args->get(name) : nullptr;
    }

    // Arguments are resolved before the call, and one that fails is handed to the function as an
    // error value. An error result is reported here; the braced text is left to
    // write_expression().
    Value call(const Expression &expr) {
        const Function *fn = bundle_.function(expr.name);
        if (!fn) {
            error("unknown function " + expr.name);
            return ErrorValue{};
        }
        std::vector<Value> positional;
        positional.reserve(expr.positional.size());
        for (const auto &arg : expr.positional)
            positional.push_back(resolve(arg));
        FluentArgs named;
        for (const auto &arg : expr.named)
            named.set(arg.name, resolve(arg.value));
        Value result = (*fn)(positional, named);
        if (result.is_error())
            error("function " + expr.name + " failed");
        return result;
    }

    // The counterpart of write_expression() for places that need a value rather than text: call
    // arguments and selectors. Numbers stay numbers here, so a selector can still be matched by
    // plural category.
    Value resolve(const Expression &expr) {
        switch (expr.kind) {
        case Expression::Kind::String:
            return expr.name;
        case Expression::Kind::Number:
            return FluentNumber::from_literal(expr.name);
        case Expression::Kind::Variable:
            if (const Value *v = variable(expr.name))
                return *v;
            // A term may be called without some of its arguments, so a miss inside one is not
            // reported.
            if (!local_args_)
                error("unknown variable $" + expr.name);
            return ErrorValue{};
        case Expression::Kind::Function:
            return call(expr);
        case Expression::Kind::Placeable:
            return resolve(expr.inner.front());
        default: {
            // References and selects have no value of their own, so they are rendered to a string.
            // A selector that is a term attribute is thus compared by its text.
            std::string text;
            write_expression(expr, text);
            return text;
        }
        }
    }

    // Strings are copied as they are. Numbers and custom values go to the bundle's formatter
    // first, and use their own text when there is no formatter or it returns nothing. An error
    // value writes nothing.
    void write_value(const Value &value, std::string &out) {
        if (const std::string *s = value.string()) {
            out += *s;
        } else if (const FluentNumber *n = value.number()) {
            if (bundle_.formatter())
                if (auto text = bundle_.formatter()(value, bundle_.memoizer())) {
                    out += *text;
                    return;
                }
            out += n->plain();
        } else if (const CustomValue *c = value.custom()) {
            if (bundle_.formatter())
                if (auto text = bundle_.formatter()(value, bundle_.memoizer())) {
                    out += *text;
                    return;
                }
            out += c->as_string(bundle_.memoizer());
        }
    }

    // Number keys compare by numeric value, so [1] also matches 1.0. Other keys compare with a
    // string selector exactly, or with a number's plural category: in English 1 matches [one], but
    // 1.0 matches [other]. An error value matches no key.
    bool matches(const Value &selector, const Variant &variant) {
        if (variant.is_number_key) {
            const FluentNumber *n = selector.number();
            return n && FluentNumber::from_literal(variant.key).value == n->value;
        }
        if (const std::string *s = selector.string())
            return *s == variant.key;
        if (const FluentNumber *n = selector.number())
            return plural_category(bundle_.memoizer(), *n) == variant.key;
        return false;
    }

    // The first match in source order wins: for the number 1 in English, [one] written before [1]
    // is chosen. Without a match the default variant is used.
    void write_select(const Expression &expr, std::string &out) {
        Value selector = resolve(expr.inner.front());
        const Variant *chosen = nullptr;
        for (const auto &v : expr.variants)
            if (matches(selector, v)) {
                chosen = &v;
                break;
            }
        if (!chosen)
            for (const auto &v : expr.variants)
                if (v.is_default)
                    chosen = &v;
        if (chosen)
            write_pattern(chosen->value, out);
    }

    // Appends the expression's text to `out`, with braced source-like text for a variable or
    // function that gives no value.
    void write_expression(const Expression &expr, std::string &out) {
        switch (expr.kind) {
        case Expression::Kind::String:
            out += expr.name;
            break;
        case Expression::Kind::Number:
            write_value(FluentNumber::from_literal(expr.name), out);
            break;
        case Expression::Kind::Message:
        case Expression::Kind::Term:
            write_reference(expr, out);
            break;
        case Expression::Kind::Variable:
            if (const Value *v = variable(expr.name)) {
                write_value(*v, out);
            } else {
                if (!local_args_)
                    error("unknown variable $" + expr.name);
                out += "{$" + expr.name + "}";
            }
            break;
        case Expression::Kind::Function: {
            Value result = call(expr);
            if (result.is_error())
                out += "{" + expr.name + "()}";
            else
                write_value(result, out);
            break;
        }
        case Expression::Kind::Placeable:
            write_expression(expr.inner.front(), out);
            break;
        case Expression::Kind::Select:
            write_select(expr, out);
            break;
        }
    }

    const Bundle &bundle_;
    // May be null, as may errors_: variables are then unknown and error messages are dropped.
    const FluentArgs *args_;
    // Null outside a term; otherwise the arguments of the innermost term call.
    const FluentArgs *local_args_ = nullptr;
    std::vector<std::string> *errors_;
    std::vector<const Pattern *> travelled_;
    int placeables_ = 0;
    bool dirty_ = false;
};

} // namespace

Bundle::Bundle(std::string locale) : memo_(std::make_unique<Memoizer>(std::move(locale))) {}
Bundle::Bundle(Bundle &&) noexcept = default;
Bundle &Bundle::operator=(Bundle &&) noexcept = default;
Bundle::~Bundle() = default;

// Returns how many entries were refused because their id was taken; the first definition stays.
// Messages and terms have separate maps, so message "brand" and term "-brand" can coexist.
std::size_t Bundle::add_resource(Resource resource) {
    // The maps point at entries inside the resource, so it moves to the heap before indexing. Its
    // entries then keep their addresses when resources_ grows.
    auto owned = std::make_unique<Resource>(std::move(resource));
    std::size_t refused = 0;
    for (const Entry &entry : owned->entries) {
        auto &map = entry.is_term ? terms_ : messages_;
        if (!map.emplace(entry.id, &entry).second)
            ++refused;
    }
    resources_.push_back(std::move(owned));
    return refused;
}

// Returns false when the name is taken, and keeps the function already there.
bool Bundle::add_function(std::string name, Function fn) {
    return functions_.emplace(std::move(name), std::move(fn)).second;
}

// The pointer leads into a resource the bundle owns, so it must not outlive the bundle.
const Entry *Bundle::message(std::string_view id) const {
    auto it = messages_.find(std::string(id));
    return it == messages_.end() ? nullptr : it->second;
}

const Entry *Bundle::term(std::string_view id) const {
    auto it = terms_.find(std::string(id));
    return it == terms_.end() ? nullptr : it->second;
}

const Function *Bundle::function(std::string_view name) const {
    auto it = functions_.find(std::string(name));
    return it == functions_.end() ? nullptr : &it->second;
}

// Text is returned even when errors occurred, so a caller that wants to notice them has to pass
// `errors`. Messages are appended to that list, which is not cleared first.
std::string Bundle::format_pattern(const Pattern &pattern, const FluentArgs *args,
                                   std::vector<std::string> *errors) const {
    std::string out;
    Resolver(*this, args, errors).write_pattern(pattern, out);
    return out;
}

} // namespace zox_localization::fluent
