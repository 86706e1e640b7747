/*
 * Looks up or compiles the rule lists of a view, hands the resulting filters over together, and
 * then releases the navigation its gate held. apply_rules() opens a gate generation and shares one
 * Apply record among the store's callbacks; each list ends in one count_down(), and the last one
 * calls finish(). navigate() goes through the same gate, so a navigation asked for meanwhile
 * replaces the held one. RuleGate and Apply have no lock, so the callbacks must not run at the
 * same time as each other or as navigate().
 */
#include "zox_piece_webview/rules/rules.h"

#include "zox_process/log/log.h"

namespace zox_piece_webview::rules {

const std::string &ContentRuleList::text() const {
    // Static because a reference is returned. A list without a source therefore equals one whose
    // source is the empty text.
    static const std::string empty;
    return source ? *source : empty;
}

std::string store_identifier(const ContentRuleList &list) {
    return list.id + "@" + list.version;
}

std::uint64_t RuleGate::begin(std::optional<Action> continuation) {
    // Counts up even without a continuation: a navigation already held then waits for this newer
    // generation.
    ++generation_;
    if (continuation)
        held_ = std::move(continuation);
    return generation_;
}

void RuleGate::finish(std::uint64_t generation) {
    if (generation != generation_ || !held_)
        return;
    // Taken out and cleared before the call, because the action may come back into the gate;
    // redirect() would otherwise still see a held navigation and not run the new one.
    Action run = std::move(*held_);
    held_.reset();
    run();
}

std::optional<Action> RuleGate::redirect(Action action) {
    if (held_) {
        held_ = std::move(action);
        return std::nullopt;
    }
    return action;
}

std::vector<std::string> stale_identifiers(const std::vector<std::string> &available, std::string_view id,
                                           std::string_view current) {
    std::vector<std::string> out;
    for (const std::string &name : available) {
        // The last "@" parts id and version, so "a@x@1" belongs to the id "a@x".
        const auto at = name.rfind('@');
        if (at == std::string::npos || std::string_view(name).substr(0, at) != id || name == current)
            continue;
        out.push_back(name);
    }
    return out;
}

namespace {

struct Apply {
    // Weak, so that pending store callbacks do not keep a closed view alive.
    std::weak_ptr<RuleView> view;
    std::shared_ptr<RuleStore> store;
    std::vector<ContentRuleList> lists;
    std::vector<RuleStore::Filter> slots;
    std::size_t remaining = 0;
    std::uint64_t generation = 0;
};

void finish(const std::shared_ptr<Apply> &a) {
    auto view = a->view.lock();
    if (!view)
        return;
    std::vector<RuleStore::Filter> filters;
    // A list that failed to compile left its slot null; the others keep their order.
    for (auto &f : a->slots)
        if (f)
            filters.push_back(f);
    if (view->set_filters)
        view->set_filters(std::move(filters));
    // After set_filters, so the released navigation starts with the filters in place.
    view->gate.finish(a->generation);
}

void count_down(const std::shared_ptr<Apply> &a) {
    if (--a->remaining == 0)
        finish(a);
}

void remove_stale(const std::shared_ptr<RuleStore> &store, std::string id, std::string current) {
    store->identifiers(
        [store, id = std::move(id), current = std::move(current)](std::vector<std::string> all) {
            for (const std::string &name : stale_identifiers(all, id, current))
                store->remove(name);
        });
}

} // namespace

void apply_rules(const std::shared_ptr<RuleStore> &store, const std::shared_ptr<RuleView> &view,
                 const std::vector<ContentRuleList> &lists, std::optional<Action> continuation) {
    const std::uint64_t g = view->gate.begin(std::move(continuation));
    if (!store) {
        zox_process::log::warn("zox_piece_webview",
                               "zox-piece-webview: WebKitUserContentFilterStore is unavailable");
        view->gate.finish(g);
        return;
    }
    auto a = std::make_shared<Apply>();
    a->view = view;
    a->store = store;
    a->lists = lists;
    a->slots.resize(lists.size());
    // The full count stands before the first lookup: a store that answers inside the call cannot
    // bring it to zero while lists remain.
    a->remaining = lists.size();
    a->generation = g;
    // No callback would ever count down here. The empty set still goes to the view and clears
    // earlier filters.
    if (lists.empty()) {
        finish(a);
        return;
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string identifier = store_identifier(lists[i]);
        store->lookup(identifier, [a, i, identifier](RuleStore::Filter found) {
            if (a->view.expired())
                return;
            if (found) {
                // Filed under the list's index, since lookups and compilations may complete in any
                // order.
                a->slots[i] = std::move(found);
                count_down(a);
                return;
            }
            a->store->compile(
                identifier, a->lists[i].source ? a->lists[i].source : std::make_shared<const std::string>(),
                [a, i, identifier](std::expected<RuleStore::Filter, std::string> compiled) {
                    auto view = a->view.lock();
                    if (!view)
                        return;
                    if (compiled) {
                        a->slots[i] = std::move(*compiled);
                        // Old versions go only once the new one compiled; nobody waits for the
                        // removal.
                        remove_stale(a->store, a->lists[i].id, identifier);
                    } else {
                        const std::string message =
                            compiled.error().empty() ? std::string("compilation failed") : compiled.error();
                        zox_process::log::warn("zox_piece_webview", "zox-piece-webview: rule list " +
                                                                        a->lists[i].id + ": " + message);
                        if (view->report)
                            view->report({a->lists[i].id, message});
                    }
                    // A failure counts as well, or one bad list would hold the navigation for
                    // good.
                    count_down(a);
                });
        });
    }
}

void navigate(RuleView &view, Action start) {
    if (auto now = view.gate.redirect(std::move(start)))
        (*now)();
}

} // namespace zox_piece_webview::rules
