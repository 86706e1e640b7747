#pragma once
// Holds a page's audio and video still while the view's flag says so; every
// finished load applies a suspended state again.
#include "zox_piece_webview/eval/js_handle.h"

#include "zox_core/present/task.h"

#include <memory>
#include <string>
#include <string_view>

namespace zox_piece_webview::controls {

// The suspension function: called with true or false, answers true. Its state
// lives on each document under a registered symbol, so repeated calls find it.
std::string suspension_script(std::string_view app_identifier = "dev.zox");
// The function applied to the flag: "(" script ")(true)".
std::string suspension_call(bool suspended, std::string_view app_identifier = "dev.zox");

class Media {
public:
    Media(JsHandle page, bool suspended);
    void set(bool suspended) const;
    // After a finished load: a suspended page is suspended again.
    void loaded() const;
    bool suspended() const;

private:
    struct State {
        JsHandle page;
        bool suspended = false;
        zox_core::present::TaskHandle task;
    };
    std::shared_ptr<State> s_;
};

} // namespace zox_piece_webview::controls
