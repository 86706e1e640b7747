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

namespace {

struct Area {
    int left = 0, top = 0, width = 0, height = 0;
};

// The band of the first `lines` lines of text, from just before the caret
// (which opening leaves at their start) to `width` pixels on at most.
Area text_area(const ShownProgram &shown, int lines, int width) {
    const int pitch = shown.line.bottom - shown.line.top + 8;
    Area a;
    a.left = std::max(0, shown.line.left - 16);
    a.top = std::max(0, shown.line.top - 4);
    a.width = std::min(width, shown.width - a.left);
    a.height = pitch * lines;
    return a;
}

// A typed letter at the start of the line moves the letters after it: a
// strip a few characters wide changes at once, and a grab of it costs the
// X server little enough to be taken every millisecond.
constexpr int kStrip = 160;

std::optional<GrayImage> grab(XDisplay &x, const ShownProgram &shown, const Area &a) {
    return x.grab(shown.window, a.left, a.top, a.width, a.height);
}

// From `pressed` to the first change of the area against `before`: each
// drawing into the window the program does is heard at once (DAMAGE) and
// between drawings the area is looked at every millisecond, so the time is
// that of the drawing that changed it, not of a poll that happened to come
// after. Nothing when it did not change by `until`.
std::optional<double> first_change(XDisplay &x, const ShownProgram &shown, const Area &a,
                                   const GrayImage &before, Clock::time_point pressed,
                                   Clock::time_point until) {
    std::optional<Clock::time_point> drawn; // the last drawing heard since a grab that showed no change
    for (;;) {
        const auto at = Clock::now();
        if (const auto now = grab(x, shown, a); now && changed_columns(before, *now) >= kTyped)
            return seconds((drawn && *drawn < at ? *drawn : at) - pressed);
        if (at >= until)
            return std::nullopt;
        drawn = x.wait_drawn(std::min(until, Clock::now() + std::chrono::milliseconds(1)));
    }
}

// The pause between timed keys: about a quarter of a second, but each a few
// milliseconds off the one before, so that the presses fall on every part of
// a 60 Hz frame instead of always on the same one (250 ms is 15 frames).
std::chrono::microseconds pause_between_keys(int i) {
    return std::chrono::microseconds(250000 + (i * 6700) % 16667);
}

// One letter of `letters` pressed after a grab of `area`: the seconds from
// the press to its first drawing there before `until` (5 s after the press
// when none is given). Nothing when the grab failed; no time when the key
// showed nothing in time.
struct Press {
    bool grabbed = false;
    std::optional<double> took;
};
Press press_and_time(XDisplay &x, const ShownProgram &shown, const Area &area, char letter,
                     bool release_at_once, std::optional<Clock::time_point> until) {
    const auto before = grab(x, shown, area);
    if (!before)
        return {};
    x.forget_drawn();
    const auto pressed = Clock::now();
    x.key(letter, true);
    if (release_at_once)
        x.key(letter, false);
    Press press{true, first_change(x, shown, area, *before, pressed,
                                   until.value_or(pressed + std::chrono::seconds(5)))};
    if (!release_at_once)
        x.key(letter, false);
    return press;
}

const char kLetters[] = "zoxbench";

} // namespace

std::optional<double> median_keystroke(XDisplay &x, const ShownProgram &shown, int keys) {
    x.focus(shown.window);
    x.watch(shown.window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Area area = text_area(shown, 1, kStrip);
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        const Press press = press_and_time(x, shown, area, kLetters[i % 8], false, std::nullopt);
        if (!press.grabbed || !press.took)
            return std::nullopt;
        times.push_back(*press.took);
        // Lets the program finish the keystroke's other work (status, title) before the next.
        std::this_thread::sleep_for(pause_between_keys(i));
    }
    return median(times);
}

std::optional<std::vector<double>> keystroke_burst(XDisplay &x, const ShownProgram &shown, int keys,
                                                   double hertz) {
    x.focus(shown.window);
    x.watch(shown.window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The caret moves on with each letter: the strip reaches as far as the last one will.
    const Area area = text_area(shown, 1, kStrip + keys * 12);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / hertz));
    std::vector<double> times;
    auto next = Clock::now() + period;
    for (int i = 0; i < keys; ++i, next += period) {
        // A key that has not shown by the next one is late; it shows with the next instead.
        const Press press = press_and_time(x, shown, area, kLetters[i % 8], true, next);
        if (!press.grabbed)
            return std::nullopt;
        times.push_back(press.took ? *press.took : -1);
        std::this_thread::sleep_until(next);
    }
    return times;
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
    const Area area = text_area(shown, lines, shown.width);
    x.watch(shown.window);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        x.key(keys[i], true);
    const auto before = grab(x, shown, area);
    std::optional<double> took;
    if (before) {
        x.forget_drawn();
        const auto pressed = Clock::now();
        x.key(keys.back(), true);
        took = first_change(
            x, shown, area, *before, pressed,
            pressed + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit)));
        x.key(keys.back(), false);
    }
    for (std::size_t i = keys.size() - 1; i-- > 0;)
        x.key(keys[i], false);
    return took;
}

} // namespace editor_bench
