/*
 * Builds the pager node with one full-size child per page function and connects it to the caller's
 * signals. The state signal decides which page is current: changes go to the native pager as
 * patches, or set which child is presented when there is none. Events travel the other way, and
 * texts from the native side count only if their generation matches the state's; they then call
 * the select callback or update the dragging and progress values.
 */
#include "zox_pieces/pager/pager.h"

#include "zox_pieces/containers/containers.h"

#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/container_props.h"
#include "zox_spec/props/pager_props.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/untrack.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

namespace zox_pieces::pager {

using namespace zox_core;
using zox_spec::Event;
using zox_spec::PagerPatch;

zox_spec::Support support() {
    return capability(zox_spec::cap_ordinal(zox_spec::Cap::Pager));
}

// The plus sign is stripped by hand because from_chars does not accept one. The digit test then
// refuses a second sign, so "+12" gives 12 and "++12" nothing.
std::optional<std::uint64_t> parse_unsigned(std::string_view word) {
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    if (word.empty() || word.front() < '0' || word.front() > '9')
        return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // Fails on a number too large for 64 bits and on trailing characters, as in "12x".
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return v;
}

std::optional<double> parse_finite(std::string_view word) {
    if (word.empty())
        return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // from_chars also reads "inf" and "nan", so finiteness needs its own test.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

layout::Size PageLayout::measure(layout::LayoutOps &, std::span<const RNode>,
                                 layout::Proposal proposal) const {
    return {proposal.width.value_or(0.0), proposal.height.value_or(0.0)};
}

void PageLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    for (RNode child : children)
        ops.place_child(child, {0, 0, rect.width, rect.height});
}

namespace {
// Progress values this close count as equal, both when sending to the native pager and when
// storing its reports.
constexpr double kProgressEcho = 1e-6;

// Runs of whitespace count as one separator, so no word is empty.
std::vector<std::string> words_of(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(std::move(w));
    return out;
}
} // namespace

RNode Pager::build(BuildCx cx) && {
    const bool native = support() == zox_spec::Support::Native;
    RNode node =
        native ? cx.native("zox.piece.pager", zox_spec::PagerProps{pages_.size(), progress_.has_value()},
                           std::make_shared<PageLayout>(), {}, false)
               : cx.native("zox.container", zox_spec::ContainerProps{}, std::make_shared<PageLayout>(), {},
                           false);
    // The handlers and bindings outlive this builder, so they capture copies of its members rather
    // than the builder itself.
    auto state = state_;
    // The pages are all built now, in order, so child i belongs to the key at position i of the
    // state's list.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        std::vector<AnyPiece> content;
        content.emplace_back(pages_[i]());
        RNode page = decorate(Column(std::move(content))).grow(Dimension::Both).build(BuildCx(node));
        if (!native) {
            // If the current key is not in the list, no page is presented.
            zox_reactive::bind(
                [state, i] {
                    return state.with([&](const zox_spec::PagerState &s) {
                        return i < s.pages.size() && s.pages[i] == s.current;
                    });
                },
                [page](const bool &shown) {
                    with_tree([&](TreeOps &tree) { tree.set_presented(page, shown); });
                });
        }
    }
    if (index_) {
        auto index = *index_;
        zox_reactive::bind(
            [state] {
                return state.with([](const zox_spec::PagerState &s) -> std::optional<std::size_t> {
                    for (std::size_t i = 0; i < s.pages.size(); ++i)
                        if (s.pages[i] == s.current)
                            return i;
                    return std::nullopt;
                });
            },
            [index](const std::optional<std::size_t> &at) {
                // With no position the index keeps its last value; the third page gives 2.0.
                if (at)
                    index.set_if_changed(double(*at));
            });
    }
    // The last progress the pager reported, so it is not sent back to it.
    auto echo = std::make_shared<std::optional<double>>();
    if (progress_ && native) {
        auto progress = *progress_;
        zox_reactive::bind_seeded(
            progress.get_untracked(), [progress] { return progress.get(); },
            [node, echo](const double &p) {
                // Breaks the loop between the two sides: a reported 0.42 comes back here through
                // the signal and is dropped, while 0.8 set by the application is patched in.
                if (*echo && std::abs(**echo - p) <= kProgressEcho)
                    return;
                with_tree([&](TreeOps &tree) {
                    tree.patch(node, std::any(PagerPatch{PagerPatch::Progress{p}}), true);
                });
            });
    }
    auto select = select_;
    auto dragging = dragging_;
    auto progress = progress_;
    cx.on(node, [state, select, dragging, progress, echo](const Event &e) {
        if (const auto *c = e.get_if<Event::Custom>()) {
            std::vector<std::string> words = words_of(c->text);
            // The texts have the form kind, generation and an optional value.
            if (words.size() < 2 || words.size() > 3)
                return;
            std::optional<std::uint64_t> generation = parse_unsigned(words[1]);
            zox_spec::PagerState now = state.get_untracked();
            // A text sent for an older page list is dropped: "settle 6 3" does nothing once the
            // generation is 7.
            if (!generation || *generation != now.generation)
                return;
            const std::string &kind = words[0];
            if (kind == "begin" && words.size() == 2) {
                dragging.set_if_changed(true);
            } else if (kind == "settle") {
                // A settle without a key, or with one the state does not accept, still ends the
                // drag but selects nothing. The callback runs before dragging is cleared, the
                // reverse of the composed form.
                if (words.size() == 3) {
                    std::optional<std::uint64_t> key = parse_unsigned(words[2]);
                    if (key && now.accepts(*generation, *key) && select)
                        (*select)(*key);
                }
                dragging.set_if_changed(false);
            } else if (kind == "progress" && words.size() == 3 && progress) {
                // The echo is stored before the signal is set, so the progress binding already
                // finds it when it reacts to the new value.
                if (std::optional<double> p = parse_finite(words[2])) {
                    *echo = *p;
                    if (std::abs(progress->get_untracked() - *p) > kProgressEcho)
                        progress->set(*p);
                }
            }
        } else if (const auto *s = e.get_if<Event::Select>()) {
            // Selection by index is ignored during a drag, which ends with its own settle.
            // Negative values are refused before the cast, which would turn them into huge
            // positions.
            if (dragging.get_untracked() || s->index < 0)
                return;
            zox_spec::PagerState now = state.get_untracked();
            if (static_cast<std::size_t>(s->index) < now.pages.size() && select)
                (*select)(now.pages[static_cast<std::size_t>(s->index)]);
        }
    });
    // The whole state is sent, so the native side gets the page list, current key and generation
    // together.
    if (native) {
        zox_reactive::bind_seeded(
            state.get_untracked(), [state] { return state.get(); },
            [node](const zox_spec::PagerState &s) {
                with_tree([&](TreeOps &tree) {
                    tree.patch(node, std::any(PagerPatch{PagerPatch::State{s}}), true);
                });
            });
    }
    return node;
}

} // namespace zox_pieces::pager
