#include "shown_program.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace editor_bench {

namespace {

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// More than a blinking caret changes: the rest of the line moved.
constexpr int kTyped = 8;

} // namespace

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

ShownProgram show_program(XDisplay &x, const std::vector<std::string> &argv,
                          const std::filesystem::path &scratch, bool start_log, double limit) {
    ShownProgram shown;
    int error = 0;
    shown.run = ProgramRun::start(argv, scratch, start_log, error);
    if (!shown.run) {
        shown.error = std::string("the program did not start: ") + std::strerror(error);
        return shown;
    }
    const auto origin = shown.run->started();
    const auto deadline =
        origin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    const auto mapped = x.wait_for_window(shown.run->pid(), deadline);
    if (!mapped) {
        shown.error = "no window mapped: " + shown.run->log_tail();
        return shown;
    }
    shown.window = mapped->window;
    shown.mapped = seconds(mapped->at - origin);
    while (Clock::now() < deadline) {
        const auto at = Clock::now();
        if (const auto image = x.grab(shown.window))
            if (const auto line = find_text_line(*image)) {
                shown.visible = seconds(at - origin);
                shown.line = *line;
                shown.width = image->width;
                return shown;
            }
        // A short pause between whole-window grabs leaves the X server to the program.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    shown.error = "no text shown: " + shown.run->log_tail();
    return shown;
}

std::optional<double> median_keystroke(XDisplay &x, const ShownProgram &shown, int keys) {
    x.focus(shown.window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int left = std::max(0, shown.line.left - 16), top = std::max(0, shown.line.top - 4);
    const int width = shown.width - left, height = shown.line.bottom - shown.line.top + 8;
    const char letters[] = "zoxbench";
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        const char letter = letters[i % 8];
        const auto before = x.grab(shown.window, left, top, width, height);
        if (!before)
            return std::nullopt;
        const auto pressed = Clock::now();
        x.key(letter, true);
        std::optional<double> took;
        while (!took && Clock::now() - pressed < std::chrono::seconds(5)) {
            const auto at = Clock::now();
            const auto now = x.grab(shown.window, left, top, width, height);
            if (now && changed_columns(*before, *now) >= kTyped)
                took = seconds(at - pressed);
        }
        x.key(letter, false);
        if (!took)
            return std::nullopt;
        times.push_back(*took);
        // Lets the program finish the keystroke's other work (status, title) before the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return median(times);
}

} // namespace editor_bench

namespace editor_bench {

void tap(XDisplay &x, const std::vector<const char *> &keys) {
    for (const char *k : keys)
        x.key(k, true);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        x.key(*k, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

std::optional<double> chord_to_change(XDisplay &x, const ShownProgram &shown,
                                      const std::vector<const char *> &keys, int lines, double limit) {
    const int pitch = shown.line.bottom - shown.line.top + 8;
    const int left = std::max(0, shown.line.left - 16), top = std::max(0, shown.line.top - 4);
    const int width = shown.width - left, height = pitch * lines;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        x.key(keys[i], true);
    const auto before = x.grab(shown.window, left, top, width, height);
    std::optional<double> took;
    if (before) {
        const auto pressed = Clock::now();
        x.key(keys.back(), true);
        const auto deadline =
            pressed + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
        while (!took && Clock::now() < deadline) {
            const auto at = Clock::now();
            const auto now = x.grab(shown.window, left, top, width, height);
            if (now && changed_columns(*before, *now) >= kTyped)
                took = seconds(at - pressed);
        }
        x.key(keys.back(), false);
    }
    for (std::size_t i = keys.size() - 1; i-- > 0;)
        x.key(keys[i], false);
    return took;
}

} // namespace editor_bench
