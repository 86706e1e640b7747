#pragma once
// A program started on a file and watched through its window's pixels: when
// its window maps, when the file's text first shows, and how long a key press
// takes to change the line it types into.
#include "program_run.h"
#include "text_line.h"
#include "x_display.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editor_bench {

struct ShownProgram {
    std::unique_ptr<ProgramRun> run;
    XWindow window = 0;
    double mapped = 0;  // seconds from the spawn
    double visible = 0; // seconds from the spawn, at the request of the grab that showed the text
    TextLine line;      // the topmost line of text in that grab
    int width = 0;      // the window's, at that grab
    std::string error;  // empty when the text showed
};

// Starts `argv` (see ProgramRun) and waits at most `limit` seconds for text.
ShownProgram show_program(XDisplay &x, const std::vector<std::string> &argv,
                          const std::filesystem::path &scratch, bool start_log, double limit);

// Focuses the window and types `keys` letters at the caret, which opening
// leaves at the start of the first line, a quarter of a second apart; the
// median of the times from each key press to the drawing that changed the
// text just after the caret. Nothing when a key changed nothing within five
// seconds.
std::optional<double> median_keystroke(XDisplay &x, const ShownProgram &shown, int keys);

// Types `keys` letters at the caret at `hertz` keys a second, as a fast typist
// does; each key's time to its drawing, -1 for a key that had not shown by the
// next press (a late frame). Nothing when the window could not be grabbed.
std::optional<std::vector<double>> keystroke_burst(XDisplay &x, const ShownProgram &shown, int keys,
                                                   double hertz);

// Presses the chord `keys` (modifiers first, its last key timed) and gives the
// seconds from that press to the drawing that changed the band of the first
// `lines` lines of text; nothing when it did not within `limit` seconds.
std::optional<double> chord_to_change(XDisplay &x, const ShownProgram &shown,
                                      const std::vector<const char *> &keys, int lines, double limit);
// Presses and releases a chord.
void tap(XDisplay &x, const std::vector<const char *> &keys);

double median(std::vector<double> values);

} // namespace editor_bench
