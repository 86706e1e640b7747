/*
 * Declares the events of a navigation and the observer that makes them. Copies of an observer
 * share one cell and one callback, so the loader that starts a document and the view that hears
 * its reports work on the same navigation. The methods can be const because they change the shared
 * cell and not the observer itself.
 */
#pragma once
// Turns the native reports (load started, progress, finished, failed) into a
// clean sequence of navigation events. Tagged navigations (inline HTML) accept
// reports only for their own document id.
#include "zox_piece_webview/events/page_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace zox_piece_webview::navigation {

struct LoadError {
    std::string url;
    std::string text;
    std::int64_t code = 0;
    std::string kind;
    friend bool operator==(const LoadError &, const LoadError &) = default;
};

// One alternative is held at a time; Failed and RendererGone carry data, the others are plain
// marks.
struct NavigationKind {
    struct Started {
        friend bool operator==(const Started &, const Started &) = default;
    };
    struct Redirected {
        friend bool operator==(const Redirected &, const Redirected &) = default;
    };
    struct Finished {
        friend bool operator==(const Finished &, const Finished &) = default;
    };
    struct Failed {
        LoadError error;
        friend bool operator==(const Failed &, const Failed &) = default;
    };
    struct RendererGone {
        bool crashed = false;
        friend bool operator==(const RendererGone &, const RendererGone &) = default;
    };
    std::variant<Started, Redirected, Finished, Failed, RendererGone> value;
    friend bool operator==(const NavigationKind &, const NavigationKind &) = default;
};

struct NavigationEvent {
    NavigationKind kind;
    std::string url;
    // 0 when the event comes before the first start.
    std::uint64_t id = 0;
    // The time of the last start or reload in seconds; elapsed counts from it and is never below
    // 0.
    double start = 0;
    double elapsed = 0;
};

using NavigationCallback = std::function<void(const NavigationEvent &)>;

class Observer {
public:
    explicit Observer(NavigationCallback callback = {});

    bool listening() const;
    std::uint64_t start(std::string url, bool tagged) const;
    void reload() const;
    void progress(const PageState &state) const;
    // The address to publish, or nothing for a report of an older document.
    std::optional<std::string> finish(std::string url) const;
    void failed(const LoadError &error) const;
    void emit(NavigationKind kind) const;
    bool active() const;
    std::uint64_t current_id() const;

private:
    // url is what the events carry. tagged decides whether a report must name the current id to be
    // taken.
    struct Cell {
        std::string url;
        std::uint64_t id = 0;
        double start = 0;
        bool active = false;
        bool tagged = false;
    };
    std::shared_ptr<Cell> cell_;
    // Null when no callback was given, which is what listening tests. It is shared so that emit
    // can keep the function alive while it runs.
    std::shared_ptr<NavigationCallback> callback_;
};

} // namespace zox_piece_webview::navigation
