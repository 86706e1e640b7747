#pragma once
// Alerts and file choosers over GTK 4.8: GtkMessageDialog (modal, transient
// for the innermost open dialog of the parent) and GtkFileChooserNative.
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

using DialogHandle = void *; // a GtkMessageDialog or a GtkFileChooserNative

struct AlertSpec {
    std::string headline;
    std::optional<std::string> detail;
    std::vector<std::string> buttons; // none: one "OK"
    bool warning = false;
    // A prompt: an entry with these texts, answered with the first button.
    std::optional<std::pair<std::string, std::string>> prompt; // placeholder, initial text
};

// `answer` gets the GTK response: the button's index, or a negative code
// (closing the dialog answers -4); `text` is the prompt's entry text.
DialogHandle alert_show(Widget *parent, const AlertSpec &spec,
                        std::function<void(int response, std::string text)> answer);

struct ChooserSpec {
    enum class Mode { Open, Folder, Save };
    Mode mode = Mode::Open;
    std::string title;
    bool multiple = false;
    std::string suggested_name;
    // File name suffixes without the dot ("txt"), matched in any case; none: every file.
    std::vector<std::string> suffixes;
};

// `answer` gets the chosen paths, or none when cancelled.
DialogHandle chooser_show(Widget *parent, const ChooserSpec &spec,
                          std::function<void(std::optional<std::vector<std::string>>)> answer);

// Ends a dialog without an answer reaching the caller.
void dialog_close(DialogHandle dialog);
// For tests: answers as the user does.
void dialog_respond(DialogHandle dialog, int response);
void dialog_set_prompt_text(DialogHandle dialog, const std::string &text);
void chooser_accept(DialogHandle dialog, const std::string &path);
std::vector<std::string> chooser_suffixes(DialogHandle dialog);
// Whether the chooser's filter shows a file of that name.
bool chooser_shows(DialogHandle dialog, const std::string &name);
Widget *dialog_transient_for(DialogHandle dialog);
std::vector<std::string> alert_buttons(DialogHandle dialog);

} // namespace platform::appkit
