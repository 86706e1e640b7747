#pragma once
// Our WebKit: a web view over WebKitGTK 6.0 with the pieces the web view piece
// needs (loads, evaluation, page state, script messages with replies), and the
// process-wide "zox-resource" scheme.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace platform::webkit {

struct Message {
    std::string name;
    std::string payload;
    std::string origin; // the sending frame's own origin, stamped outside the page's reach
    bool main_frame = false;
};

struct PageState {
    std::string url;
    std::string title;
    double progress = 1.0;
    bool loading = false;
    bool can_go_back = false;
    bool can_go_forward = false;
};

struct SchemeRequest {
    std::string uri;
    std::string method;
    std::string range;
    std::uintptr_t view = 0; // the requesting view's identity (its widget)
};

struct SchemeResponse {
    std::uint16_t status = 200;
    std::string mime;
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<const std::string> body;
};

// Called on the main thread for every "zox-resource" request of every view;
// the answer may come from any thread and is handed to WebKit on the main one,
// only while the requesting view lives.
using SchemeResponder = std::function<void(SchemeRequest, std::function<void(SchemeResponse)> answer)>;
void set_scheme_responder(SchemeResponder responder);

// Turns on WebKit's spell checker (process-wide, for every view) with those of
// the languages ("en_US", enchant's names) it has a dictionary for, and returns
// them. With none it is turned off: given no dictionary WebKit would take the
// first one it finds. A page still checks only what its spellcheck attribute asks.
std::vector<std::string> check_spelling(const std::vector<std::string> &languages);

// The pages' languages (BCP 47 tags, most wanted first), process-wide:
// navigator.language, the default locale of Intl and Accept-Language. Set
// before the first view, else the engine takes them from LANGUAGE and LANG.
void set_languages(const std::vector<std::string> &languages);

// Starts a web process now, while the caller builds the rest of its window:
// the next view made on the default website-data store takes it instead of
// launching its own. That view is then the process's only page.
void prewarm();
// A started process that no view has taken yet.
bool prewarmed();

// One navigation WebKit asks about. GTK tells no target frame of an ordinary
// navigation, so only a new-window request is known to have none.
struct NavigationAction {
    std::string uri;
    bool link_activated = false; // a user's click on a link
    bool new_window = false;     // no target frame: the page asked for a window
    unsigned button = 0;         // 2 is the middle button
    bool command = false;        // Control, the Command of this platform
    bool shift = false;
    bool history = false; // a reload or a step back or forward
};

struct UserScript {
    std::string source;
    bool main_frame_only = false;
    bool at_end = false; // else at document start
};

// The standard edit commands the page's editor takes.
enum class Editing : std::uint8_t { Cut, Copy, Paste, SelectAll };

class WebView {
public:
    struct Options {
        std::vector<std::string> message_handlers; // names the page may post to
        std::vector<UserScript> user_scripts;
        std::string user_agent;
        double zoom = 1.0;
        bool scripts_enabled = true;
        bool back_forward_gestures = false;
        WebKitNetworkSession *network_session = nullptr; // the website-data store; none is the default one
    };
    struct Callbacks {
        std::function<void(const std::string &uri)> finished;
        // The reply may be called later, once; no text (or dropping it unanswered)
        // settles the page's promise with null.
        std::function<void(const Message &, std::function<void(std::optional<std::string>)> reply)> message;
        std::function<void()> state_changed;
        std::function<void(bool crashed)> gone;
        // True lets the navigation go on; without it every navigation goes on.
        std::function<bool(const NavigationAction &)> decide;
        // What can_edit answers may have changed (the page's selection or focus moved).
        std::function<void()> editing_changed;
    };

    WebView(Options options, Callbacks callbacks);
    ~WebView();
    WebView(const WebView &) = delete;
    WebView &operator=(const WebView &) = delete;

    GtkWidget *widget() const;
    std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(widget()); }

    void load_uri(const std::string &uri);
    void load_html(const std::string &html, const std::string &base);
    void back();
    void forward();
    void stop();
    void reload();
    void reload_from_origin();
    void set_zoom(double factor);
    void set_scripts_enabled(bool on);
    // The reply is the value when it is a string; another value answers "non-string reply".
    void evaluate(const std::string &script,
                  std::function<void(std::expected<std::string, std::string>)> done);
    // The expression with the text given to it as `argument`: an expression that
    // stays the same is compiled once, where each distinct script evaluated
    // stays in the page's process for good.
    void evaluate_with(const std::string &expression, const std::string &argument,
                       std::function<void(std::expected<std::string, std::string>)> done);
    PageState state() const;
    // From the editor state the page reported last, so it never waits; a page
    // can always select all.
    bool can_edit(Editing command) const;
    // As the page's own key would: the page sees its cut, copy or paste events.
    void edit(Editing command);
    // Holds one pending call in the page so it stays scheduled while unseen.
    void keep_awake();
    // Ends the page's web process, as a crash would (tests, a stuck page).
    void terminate_web_process();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace platform::webkit
