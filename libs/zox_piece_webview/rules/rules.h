#pragma once
// Content rule lists on a view: compiled into a store (or found there), applied
// together, and the view's navigations held back while a compilation runs.
#include "zox_piece_webview/events/builders.h"
#include "zox_piece_webview/rules/rule_list.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_webview::rules {

using Action = std::function<void()>;

// Holds at most one navigation while rule lists compile. Only the newest
// compilation releases it, and only the newest navigation asked for runs.
class RuleGate {
public:
    // A given continuation replaces a held one; none keeps it.
    std::uint64_t begin(std::optional<Action> continuation);
    void finish(std::uint64_t generation);
    // Held: the action replaces the held one and nothing runs now; else it comes back to run at once.
    std::optional<Action> redirect(Action action);
    bool is_holding() const { return held_.has_value(); }
    std::uint64_t generation() const { return generation_; }

private:
    std::uint64_t generation_ = 0;
    std::optional<Action> held_;
};

// The identifiers to remove once `current` compiled: other versions of the same
// list, whose identifier is the same id, "@" and anything. Only the id part
// before the last "@" is compared, so "a@x@1" is no version of "a".
std::vector<std::string> stale_identifiers(const std::vector<std::string> &available, std::string_view id,
                                           std::string_view current);

// The engine's store of compiled lists.
class RuleStore {
public:
    using Filter = std::shared_ptr<void>;
    virtual ~RuleStore() = default;
    virtual void lookup(const std::string &identifier, std::function<void(Filter)> done) = 0;
    // The compiled list, or the compiler's message.
    virtual void compile(const std::string &identifier, std::shared_ptr<const std::string> source,
                         std::function<void(std::expected<Filter, std::string>)> done) = 0;
    virtual void identifiers(std::function<void(std::vector<std::string>)> done) = 0;
    virtual void remove(const std::string &identifier) = 0;
};

// One view's side: what the lists end in.
struct RuleView {
    RuleGate gate;
    // Replaces every applied filter with these, in the lists' order.
    std::function<void(std::vector<RuleStore::Filter>)> set_filters;
    std::function<void(const ContentRulesError &)> report;
};

// Finds or compiles every list, then applies the ones that compiled and lets the
// gate go. Completions for a view that is gone do nothing. Without a store the
// held navigation runs without rules.
void apply_rules(const std::shared_ptr<RuleStore> &store, const std::shared_ptr<RuleView> &view,
                 const std::vector<ContentRuleList> &lists, std::optional<Action> continuation);

// A navigation of the view: held while its rules compile, else run now.
void navigate(RuleView &view, Action start);

} // namespace zox_piece_webview::rules
