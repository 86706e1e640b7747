/*
 * Shows alerts and native file choosers and passes their outcome to a callback once. The callback
 * sits in a data struct attached to the GTK object under a string key, and is freed with that
 * object. The response handlers move the callback out before calling it, and dialog_close clears
 * it, so an empty callback marks a dialog that is finished. The remaining functions drive or
 * inspect an open dialog through the same attached data.
 */
#include "platform/appkit/dialogs.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

struct AlertData {
    std::function<void(int, std::string)> answer;
    GtkWidget *entry = nullptr;
    std::vector<std::string> buttons;
};

struct ChooserData {
    std::function<void(std::optional<std::vector<std::string>>)> answer;
    std::vector<std::string> suffixes;
};

// Stacks on a dialog already shown over the parent, so a dialog asked for
// while another shows is never hidden under it.
GtkWindow *innermost(GtkWidget *parent) {
    GtkWindow *host = parent ? GTK_WINDOW(parent) : nullptr;
    if (!host)
        return nullptr;
    // Goes one dialog deeper per pass and searches the list again from the new host, until none is
    // found. With A over the parent and B over A, the result is B. Windows that are hidden or not
    // modal do not count.
    for (bool moved = true; moved;) {
        moved = false;
        GListModel *tops = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(tops); ++i) {
            g_autoptr(GtkWindow) w = GTK_WINDOW(g_list_model_get_item(tops, i));
            bool child = w != host && gtk_window_get_transient_for(w) == host && gtk_window_get_modal(w) &&
                         gtk_widget_get_visible(GTK_WIDGET(w));
            if (child) {
                host = w;
                moved = true;
                break;
            }
        }
    }
    return host;
}

void alert_response(GtkDialog *dialog, int response, gpointer) {
    zox_process::ffi_guard::contain([&] {
        auto *d = static_cast<AlertData *>(g_object_get_data(G_OBJECT(dialog), "zox-alert"));
        if (d && d->answer) {
            // Read before the callback runs and before the dialog is destroyed, which takes the
            // entry with it.
            std::string text = d->entry ? gtk_editable_get_text(GTK_EDITABLE(d->entry)) : "";
            auto answer = std::move(d->answer);
            // A moved-from std::function has no specified state, so it is cleared explicitly; a
            // second response then finds nothing to call.
            d->answer = nullptr;
            answer(response, std::move(text));
        }
    });
    gtk_window_destroy(GTK_WINDOW(dialog));
}

void chooser_response(GtkNativeDialog *native, int response, gpointer) {
    zox_process::ffi_guard::contain([&] {
        auto *d = static_cast<ChooserData *>(g_object_get_data(G_OBJECT(native), "zox-chooser"));
        // The returns in here leave only the lambda, so the unref at the end of the handler still
        // runs.
        if (!d || !d->answer)
            return;
        auto answer = std::move(d->answer);
        d->answer = nullptr;
        if (response != GTK_RESPONSE_ACCEPT) {
            answer(std::nullopt);
            return;
        }
        std::vector<std::string> paths;
        g_autoptr(GListModel) files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(native));
        for (guint i = 0; files && i < g_list_model_get_n_items(files); ++i) {
            g_autoptr(GFile) file = G_FILE(g_list_model_get_item(files, i));
            // Files without a local path give null and are skipped.
            if (g_autofree char *path = g_file_get_path(file))
                paths.emplace_back(path);
        }
        // When the list yields no path, the single-file getter is asked as well.
        if (paths.empty())
            if (g_autoptr(GFile) file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(native)))
                if (g_autofree char *path = g_file_get_path(file))
                    paths.emplace_back(path);
        // An accepted dialog without any usable path answers like a cancelled one, so the caller
        // never gets an empty list.
        answer(paths.empty() ? std::nullopt : std::optional(std::move(paths)));
    });
    // Drops the reference gtk_file_chooser_native_new gave us; no parent or container owns a
    // native dialog.
    g_object_unref(native);
}

} // namespace

// Returns before the user answers. With a parent that is not a window it returns null and `answer`
// is never called.
DialogHandle alert_show(Widget *parent, const AlertSpec &spec, std::function<void(int, std::string)> answer) {
    g_return_val_if_fail(parent == nullptr || GTK_IS_WINDOW(parent), nullptr);
    GtkWindow *host = innermost(parent);
    // Texts go through "%s", as the function takes a printf format and a headline such as "50%
    // done" would be misread.
    GtkWidget *dialog = gtk_message_dialog_new(
        host, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        spec.warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", spec.headline.c_str());
    if (spec.detail)
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", spec.detail->c_str());
    auto *d = new AlertData{std::move(answer), nullptr, spec.buttons};
    if (d->buttons.empty())
        d->buttons.push_back("OK");
    // The index doubles as the response code, which is what `answer` receives: with "Save" and
    // "Discard", Discard answers 1.
    for (std::size_t i = 0; i < d->buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), d->buttons[i].c_str(), int(i));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    if (spec.prompt) {
        d->entry = gtk_entry_new();
        gtk_entry_set_placeholder_text(GTK_ENTRY(d->entry), spec.prompt->first.c_str());
        gtk_editable_set_text(GTK_EDITABLE(d->entry), spec.prompt->second.c_str());
        // Enter in the entry triggers the default response set above, 0, the same as clicking the
        // first button.
        gtk_entry_set_activates_default(GTK_ENTRY(d->entry), TRUE);
        gtk_box_append(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), d->entry);
    }
    // From here the dialog owns the data; the callback and the button names live as long as it
    // does.
    g_object_set_data_full(G_OBJECT(dialog), "zox-alert", d,
                           [](gpointer p) { delete static_cast<AlertData *>(p); });
    g_signal_connect(dialog, "response", G_CALLBACK(alert_response), nullptr);
    gtk_window_present(GTK_WINDOW(dialog));
    return dialog;
}

DialogHandle chooser_show(Widget *parent, const ChooserSpec &spec,
                          std::function<void(std::optional<std::vector<std::string>>)> answer) {
    g_return_val_if_fail(parent == nullptr || GTK_IS_WINDOW(parent), nullptr);
    GtkFileChooserAction action = spec.mode == ChooserSpec::Mode::Save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : spec.mode == ChooserSpec::Mode::Folder
                                      ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                      : GTK_FILE_CHOOSER_ACTION_OPEN;
    // The new object is ours, not GTK's: it lives until chooser_response or dialog_close releases
    // it.
    GtkFileChooserNative *native =
        gtk_file_chooser_native_new(spec.title.c_str(), innermost(parent), action, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    if (spec.mode == ChooserSpec::Mode::Open)
        gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(native), spec.multiple);
    if (spec.mode == ChooserSpec::Mode::Save && !spec.suggested_name.empty())
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(native), spec.suggested_name.c_str());
    if (!spec.suffixes.empty()) {
        g_autoptr(GtkFileFilter) filter = gtk_file_filter_new();
        // A pattern would match only the case it names: "md" must show README.MD.
        for (const std::string &suffix : spec.suffixes)
            gtk_file_filter_add_suffix(filter, suffix.c_str());
        // The chooser takes its own reference to the filter, so the local one may go at the end of
        // the block.
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(native), filter);
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(native), filter);
    }
    g_object_set_data_full(G_OBJECT(native), "zox-chooser", new ChooserData{std::move(answer), spec.suffixes},
                           [](gpointer p) { delete static_cast<ChooserData *>(p); });
    g_signal_connect(native, "response", G_CALLBACK(chooser_response), nullptr);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    return native;
}

void dialog_close(DialogHandle dialog) {
    if (GTK_IS_NATIVE_DIALOG(dialog)) {
        auto *d = static_cast<ChooserData *>(g_object_get_data(G_OBJECT(dialog), "zox-chooser"));
        // Only a chooser still waiting is released here. When `answer` itself calls dialog_close,
        // the callback is already cleared and chooser_response drops the reference, so it is not
        // dropped twice.
        if (d && d->answer) {
            d->answer = nullptr;
            // Hiding answers nothing: the response handler never runs to drop our reference.
            gtk_native_dialog_hide(GTK_NATIVE_DIALOG(dialog));
            g_object_unref(dialog);
        }
    } else if (GTK_IS_DIALOG(dialog)) {
        // Cleared before the destruction, so a response arriving from now on has nothing to call.
        if (auto *d = static_cast<AlertData *>(g_object_get_data(G_OBJECT(dialog), "zox-alert")))
            d->answer = nullptr;
        gtk_window_destroy(GTK_WINDOW(dialog));
    }
}

void dialog_respond(DialogHandle dialog, int response) {
    if (GTK_IS_NATIVE_DIALOG(dialog))
        g_signal_emit_by_name(dialog, "response", response);
    else if (GTK_IS_DIALOG(dialog))
        gtk_dialog_response(GTK_DIALOG(dialog), response);
}

void dialog_set_prompt_text(DialogHandle dialog, const std::string &text) {
    g_return_if_fail(G_IS_OBJECT(dialog));
    // A chooser has no data under this key and an alert may have no prompt; both are left alone.
    auto *d = static_cast<AlertData *>(g_object_get_data(G_OBJECT(dialog), "zox-alert"));
    if (d && d->entry)
        gtk_editable_set_text(GTK_EDITABLE(d->entry), text.c_str());
}

void chooser_accept(DialogHandle dialog, const std::string &path) {
    g_return_if_fail(GTK_IS_FILE_CHOOSER(dialog));
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    auto *chooser = GTK_FILE_CHOOSER(dialog);
    // The file to save need not exist yet, so it cannot be selected: its folder and name are set
    // apart. "/tmp/a.txt" becomes folder "/tmp" and name "a.txt".
    if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
        g_autoptr(GFile) folder = g_file_get_parent(file);
        gtk_file_chooser_set_current_folder(chooser, folder, nullptr);
        g_autofree char *base = g_file_get_basename(file);
        gtk_file_chooser_set_current_name(chooser, base);
    } else {
        gtk_file_chooser_set_file(chooser, file, nullptr);
    }
    // The in-process chooser selects the file once its folder has loaded.
    for (int i = 0; i < 1000; ++i) {
        // Runs the main loop by hand, since the folder loads through it, and pauses 2 ms per
        // round: about two seconds at most. After that the dialog is accepted whatever it reports.
        if (g_autoptr(GFile) now = gtk_file_chooser_get_file(chooser))
            break;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(2000);
    }
    dialog_respond(dialog, GTK_RESPONSE_ACCEPT);
}

std::vector<std::string> chooser_suffixes(DialogHandle dialog) {
    g_return_val_if_fail(G_IS_OBJECT(dialog), std::vector<std::string>());
    auto *d = static_cast<ChooserData *>(g_object_get_data(G_OBJECT(dialog), "zox-chooser"));
    return d ? d->suffixes : std::vector<std::string>{};
}

bool chooser_shows(DialogHandle dialog, const std::string &name) {
    g_return_val_if_fail(GTK_IS_FILE_CHOOSER(dialog), false);
    GtkFileFilter *filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
    if (!filter)
        return true;
    // The filter judges a file info, not a path, so one is made up from the name and no such file
    // has to exist.
    g_autoptr(GFileInfo) info = g_file_info_new();
    g_file_info_set_name(info, name.c_str());
    g_file_info_set_display_name(info, name.c_str());
    return gtk_filter_match(GTK_FILTER(filter), info);
}

Widget *dialog_transient_for(DialogHandle dialog) {
    g_return_val_if_fail(GTK_IS_NATIVE_DIALOG(dialog) || GTK_IS_WINDOW(dialog), nullptr);
    // A native dialog is not a GtkWindow and has a getter of its own.
    GtkWindow *parent = GTK_IS_NATIVE_DIALOG(dialog)
                            ? gtk_native_dialog_get_transient_for(GTK_NATIVE_DIALOG(dialog))
                            : gtk_window_get_transient_for(GTK_WINDOW(dialog));
    return parent ? GTK_WIDGET(parent) : nullptr;
}

std::vector<std::string> alert_buttons(DialogHandle dialog) {
    g_return_val_if_fail(G_IS_OBJECT(dialog), std::vector<std::string>());
    auto *d = static_cast<AlertData *>(g_object_get_data(G_OBJECT(dialog), "zox-alert"));
    // These are the buttons as shown: an alert asked for without any reports "OK". A dialog that
    // is not an alert gives an empty list.
    return d ? d->buttons : std::vector<std::string>{};
}

} // namespace platform::appkit
