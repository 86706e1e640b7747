/*
 * Puts a search field in the window's toolbar, or makes the page its search host, and keeps the
 * field in step with a string binding. The first values are read untracked and registered;
 * reactions seeded with those same values then send later changes. Text and suggestions travel as
 * small patches, while a new prompt or a change of visibility replaces the whole toolbar item.
 * SearchCells is shared by the input handler and the reactions, which is how they agree on what
 * the field shows. Both installers need a live current scope, and its cleanup withdraws the field.
 */
#include "zox_pieces/toolbar/page_search.h"

#include "zox_core/app/app.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/tree_ops.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/support/cap.h"

#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

namespace zox_pieces::toolbar {

using zox_spec::ToolbarItem;
using zox_spec::ToolbarPatch;
using zox_spec::ToolbarValue;
namespace core = zox_core::toolbar;
using zox_core::toolbar::Chrome;

namespace {

// State of one field, held by shared_ptr because the handler and the reactions outlive the install
// call and must see each other's writes.
struct SearchCells {
    std::string text;   // what the field is known to show
    std::string prompt; // the prompt last applied
    // While false the contribution is empty, and a prompt change is just recorded for the next
    // time the field is shown.
    bool shown = true;
};

// A null function gives an empty list, so callers need no check of their own.
std::vector<std::string> suggest(const Suggest &suggestions, const std::string &text) {
    return suggestions ? (*suggestions)(text) : std::vector<std::string>{};
}

// Writing the cell before the binding keeps the text reaction from echoing
// the user's typing back to the field.
core::ValueHandler search_handler(std::shared_ptr<SearchCells> cells,
                                  zox_reactive::AnyBinding<std::string> text, Submit on_submit) {
    return std::make_shared<const std::function<void(const ToolbarValue &)>>(
        [cells, text, on_submit](const ToolbarValue &v) {
            // A value that is neither typed nor submitted text matches no branch and is ignored.
            if (const auto *changed = std::get_if<ToolbarValue::TextChanged>(&v.value)) {
                cells->text = changed->text;
                text.set(changed->text);
            } else if (const auto *submitted = std::get_if<ToolbarValue::TextSubmitted>(&v.value)) {
                // Submitting leaves the cell and the binding as they are; the callback is optional
                // and gets the submitted text directly.
                if (on_submit)
                    (*on_submit)(submitted->text);
            }
        });
}

// Pushes the binding's text to the field unless the field already shows it.
zox_reactive::Effect follow_text(std::shared_ptr<SearchCells> cells,
                                 zox_reactive::AnyBinding<std::string> text,
                                 std::function<void(const std::string &)> push) {
    return zox_reactive::bind_seeded(
        cells->text, [text] { return text.get(); },
        [cells, push](const std::string &now) {
            // After the user types "ab", the cell and the binding both hold "ab" and nothing is
            // sent. If the program then clears the binding, "" differs from "ab", so the cell is
            // updated and "" is pushed.
            if (now == cells->text)
                return;
            cells->text = now;
            push(now);
        });
}

// Any support level other than Unsupported counts as usable.
bool unsupported(zox_spec::Cap cap) {
    return zox_core::capability(zox_spec::cap_ordinal(cap)) == zox_spec::Support::Unsupported;
}

} // namespace

ToolbarItem search_item(const std::string &text, const std::string &prompt,
                        std::vector<std::string> suggestions, std::uint64_t handler, std::uint8_t column) {
    ToolbarItem item;
    // The fixed id is what the text and suggestion patches name, so it must match the one they are
    // built with.
    item.identifier = std::string(kSearchItemId);
    item.label = prompt;
    item.kind.value = zox_spec::ToolbarItemKind::Search{text, prompt, std::move(suggestions)};
    // Typed and submitted text comes back through this id, so it must be one from
    // register_toolbar_value.
    item.action = handler;
    item.enabled = true;
    item.column = column;
    item.placement = 4;
    return item;
}

void install_page_search(PageSearch search) {
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    // A page whose scope already ended would never withdraw its field.
    if (!owner.is_alive())
        return;
    // These describe the page being built now, so they are read here and copied into closures that
    // run later.
    Chrome chrome = core::current_chrome();
    core::Gate gate = core::current_page_gate();
    std::uint8_t column = core::current_page_column();

    auto cells = std::make_shared<SearchCells>();
    cells->text = search.text.get_untracked();
    cells->prompt = search.prompt ? search.prompt->initial() : std::string();
    Suggest suggestions = search.suggestions;
    // Untracked, so that the code building the page does not come to depend on whatever the
    // suggestion function reads.
    std::vector<std::string> initial_suggestions =
        zox_reactive::untrack([&] { return suggest(suggestions, cells->text); });
    // Registered once and reused by each rebuilt item, so hiding or relabelling the field does not
    // change its handler.
    std::uint64_t handler =
        core::register_toolbar_value(search_handler(cells, search.text, search.on_submit));
    cells->shown = search.visible ? search.visible->get_untracked() : true;

    zox_reactive::AnyBinding<std::string> text = search.text;
    // Shown again: the binding's text; a new prompt: the text the field shows.
    auto rebuilt = [cells, text, suggestions, handler, column](bool shown_text) -> std::vector<ToolbarItem> {
        // An empty list takes the field out of the toolbar while the token stays valid, so a later
        // update can bring it back.
        if (!cells->shown)
            return {};
        return zox_reactive::untrack([&] {
            std::string now = shown_text ? cells->text : text.get_untracked();
            return std::vector<ToolbarItem>{
                search_item(now, cells->prompt, suggest(suggestions, now), handler, column)};
        });
    };
    std::vector<ToolbarItem> items;
    if (cells->shown)
        items.push_back(search_item(cells->text, cells->prompt, initial_suggestions, handler, column));
    // Registered even when the field starts hidden, because the reactions below need a token to
    // update.
    std::uint64_t token = core::register_contribution_gated(chrome, std::move(items), gate);

    if (search.visible && search.visible->is_dynamic())
        zox_reactive::bind_seeded(
            cells->shown, [visible = *search.visible] { return visible.get(); },
            [cells, rebuilt, token](bool shown) {
                // The cell must change before rebuilt() runs, since rebuilt() reads it to choose
                // between an item and an empty list.
                cells->shown = shown;
                core::update_contribution(token, rebuilt(false));
            });
    if (search.prompt && !search.prompt->is_static())
        zox_reactive::bind_seeded(
            cells->prompt, [prompt = *search.prompt] { return prompt.resolve(); },
            [cells, rebuilt, token](const std::string &now) {
                if (now == cells->prompt)
                    return;
                cells->prompt = now;
                // A hidden field keeps the new prompt in its cell. If the prompt goes from "Find"
                // to "Search" while hidden, the next show builds the item with "Search".
                if (cells->shown)
                    core::update_contribution(token, rebuilt(true));
            });
    // Calling the gate inside the effect subscribes to what it reads; the result is dropped
    // because the effect just has to report that the toolbar needs another look.
    if (gate)
        zox_reactive::Effect([gate] {
            (void)(*gate)();
            core::chrome_changed();
        });
    owner.on_cleanup([token] { core::unregister_contribution(token); });
    follow_text(cells, text, [chrome](const std::string &now) {
        core::patch_chrome(chrome, ToolbarPatch{std::string(kSearchItemId), ToolbarPatch::SearchText{now}});
    });
    // The text is read tracked inside the source, so typing recomputes the list. The seed is the
    // list already in the item, which avoids sending it twice.
    if (suggestions)
        zox_reactive::bind_seeded(
            initial_suggestions, [text, suggestions] { return (*suggestions)(text.get()); },
            [chrome](const std::vector<std::string> &now) {
                core::patch_chrome(chrome,
                                   ToolbarPatch{std::string(kSearchItemId), ToolbarPatch::Suggestions{now}});
            });
}

// Automatic needs both the toolbar and its search support, an explicit 1 checks the search support
// alone, and other values pass through. With a toolbar but no toolbar search, both 0 and 1 become
// 2.
std::uint8_t SearchSpec::resolve(std::uint8_t placement) {
    switch (placement) {
    case 0:
        if (unsupported(zox_spec::Cap::Toolbar))
            return 2;
        return unsupported(zox_spec::Cap::ToolbarSearch) ? 2 : 1;
    case 1:
        return unsupported(zox_spec::Cap::ToolbarSearch) ? 2 : 1;
    default:
        return placement;
    }
}

LoweredSearch SearchSpec::lower() const {
    return zox_reactive::untrack([&] {
        LoweredSearch l;
        l.text = text.get_untracked();
        l.prompt = prompt ? prompt->initial() : std::string();
        l.scopes = scopes;
        // Uses l.text, so the text has to be filled in first.
        l.suggestions = suggest(suggestions, l.text);
        l.selected_scope = selected_scope ? selected_scope->get_untracked() : 0;
        l.first_flag = first_flag;
        l.second_flag = second_flag;
        l.placement = resolve(placement);
        return l;
    });
}

// The lowered values must come from this same spec: they are taken as what is already on screen
// and seed the reactions, so a mismatch would hide or repeat a change.
std::optional<zox_reactive::Effect> SearchSpec::install(zox_core::RNode page, Chrome chrome,
                                                        const LoweredSearch &lowered) const {
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    if (!owner.is_alive())
        return std::nullopt;
    std::uint8_t where = resolve(placement);
    auto cells = std::make_shared<SearchCells>();
    cells->text = lowered.text;
    cells->prompt = lowered.prompt;
    std::function<void(const std::string &)> push_text;
    std::function<void(const std::vector<std::string> &)> push_suggestions;
    // Every resolved value other than 1 takes the in-page branch.
    if (where == 1) {
        std::uint64_t handler = core::register_toolbar_value(search_handler(cells, text, on_submit));
        std::uint64_t token = core::register_contribution(
            chrome, {search_item(lowered.text, lowered.prompt, lowered.suggestions, handler, 3)});
        if (prompt && !prompt->is_static()) {
            Suggest suggestions_fn = suggestions;
            zox_reactive::AnyBinding<std::string> query = text;
            zox_reactive::bind_seeded(
                lowered.prompt, [p = *prompt] { return p.resolve(); },
                [cells, token, handler, suggestions_fn, query](const std::string &now) {
                    // The prompt is part of the item, so the whole item is sent again. Its text
                    // comes from the cell, which keeps what the user has typed.
                    cells->prompt = now;
                    std::vector<std::string> list = suggest(suggestions_fn, cells->text);
                    core::update_contribution(token,
                                              {search_item(cells->text, now, std::move(list), handler, 3)});
                });
        }
        owner.on_cleanup([token] { core::unregister_contribution(token); });
        push_text = [chrome](const std::string &now) {
            core::patch_chrome(chrome,
                               ToolbarPatch{std::string(kSearchItemId), ToolbarPatch::SearchText{now}});
        };
        push_suggestions = [chrome](const std::vector<std::string> &now) {
            core::patch_chrome(chrome,
                               ToolbarPatch{std::string(kSearchItemId), ToolbarPatch::Suggestions{now}});
        };
    } else {
        // Here the page node itself carries the field, so text and suggestions are patched onto
        // the node and the cleanup ends its role as host.
        zox_core::app::register_search_host(page);
        owner.on_cleanup([page] { zox_core::app::unregister_search_host(page); });
        push_text = [page](const std::string &now) {
            zox_core::with_tree([&](zox_core::TreeOps &t) {
                t.patch(page, zox_spec::SearchPatch{zox_spec::SearchPatch::Text{now}}, false);
            });
        };
        push_suggestions = [page](const std::vector<std::string> &now) {
            zox_core::with_tree([&](zox_core::TreeOps &t) {
                t.patch(page, zox_spec::SearchPatch{zox_spec::SearchPatch::Suggestions{now}}, false);
            });
        };
    }
    // Later assignments replace this handle without ending the reaction, just as the bind_seeded
    // results discarded above keep running. The caller gets the handle of the reaction made last.
    zox_reactive::Effect last = follow_text(cells, text, push_text);
    if (selected_scope) {
        zox_reactive::AnyBinding<std::size_t> selected = *selected_scope;
        last = zox_reactive::bind_seeded(
            lowered.selected_scope, [selected] { return selected.get(); },
            [page](std::size_t now) {
                zox_core::with_tree([&](zox_core::TreeOps &t) {
                    t.patch(page, zox_spec::SearchPatch{zox_spec::SearchPatch::SelectedIndex{now}}, false);
                });
            });
    }
    if (suggestions) {
        zox_reactive::AnyBinding<std::string> query = text;
        Suggest suggestions_fn = suggestions;
        last = zox_reactive::bind_seeded(
            lowered.suggestions, [query, suggestions_fn] { return (*suggestions_fn)(query.get()); },
            push_suggestions);
    }
    return last;
}

} // namespace zox_pieces::toolbar
