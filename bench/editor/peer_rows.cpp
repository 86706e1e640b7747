// The editor program against GNOME Text Editor (Debian's, used only as a
// timing anchor), each run a fresh process with fresh homes on the same
// display, five runs of each, alternating:
// - start_text_visible_1k: exec to the text of a 1 KiB file visible, with the
//   editor's stages (from its ZOX_START_LOG) and a bare web view showing the
//   same text in a <pre> as a second anchor.
// - open_text_visible_32mib: exec to the text of a 32 MiB Markdown file visible.
// - keystroke_to_paint_1k / _32mib: with the document shown, settled (a
//   program still at work after kLargeSettle fails the round) and focused, an
//   XTEST key press to the drawing that changed the text after the caret
//   (heard through DAMAGE, the strip polled every millisecond between); the
//   median of several keys per run. The 1 KiB row also types into the bare
//   web view's editable text.
// - keystroke_burst_30hz_1k / _32mib: 30 keys at 30 Hz, each timed as above
//   until the next; the median, the slowest and the keys late for the next.
// - rss_32mib_settled: resident memory of the program and all its helpers
//   with the 32 MiB document shown and the CPU settled.
// - pss_settled: the tree's PSS 5 s after a 1 KiB document showed (beside the
//   bare web view), and what a 32 MiB one adds, per byte of its size.
// - idle_cpu_30s: CPU time of the program and its helpers over 30 s with no
//   input, a 1 KiB document shown and settled, its caret blinking until it
//   stands still (beside the bare web view, whose caret blinks throughout).
// - open_text_visible_one_line_32mib, keystroke_to_paint_one_line_32mib: a
//   file of 33,554,432 bytes on one line. The peer shows no text of it in a
//   minute: its failure is noted (peer_failed) and the row goes on without it.
// - open_text_visible_1mib_line, keystroke_to_paint_1mib_line: a 1 MiB line
//   among 2,020 short ones (a peer whose key changes nothing is noted as failed).
// - command_to_paint_32mib, whole_document_command_32mib: the editor's editing
//   commands on the 32 MiB document, beside a typed key and a one-second budget.
// - busy_after_open_32mib: from the 32 MiB text shown until the tree settles.
// - find_first_match_32mib, find_next_32mib: the find field's first match and
//   Next in the 32 MiB document, beside a typed key.
// - soak_saves_1mib: PSS growth over 100 saves and 200 tab switches of a
//   1 MiB document, beside the same on a 1 KiB one.
//   soak_saves_1mib: bench_editor --benchmark_filter=soak (about ten minutes).
// "Visible" and "changed" are decided from the window's pixels alone.
// One row alone: bench_editor --benchmark_filter=keystroke_to_paint_1k
// (the idle row takes about six minutes, the others one to four).
// ZOX_BENCH_EDITOR names another editor program to run instead of the build's
// (a copy that stays still while the tree is being built again).
#include "peer_rows.h"

#include "bench_texts.h"
#include "process_tree.h"
#include "shown_program.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

namespace editor_bench {

namespace {

namespace fs = std::filesystem;

constexpr const char *kPeer = "/usr/bin/gnome-text-editor";
constexpr int kRuns = 5;
constexpr int kKeys = 9;

enum class Program { zox, peer, bare };

const char *label(Program program) {
    return program == Program::zox ? "zox" : program == Program::peer ? "peer" : "bare";
}

const fs::path &folder() {
    static const fs::path dir = [] {
        const char *base = std::getenv("ZOX_BENCH_SCRATCH");
        std::string pattern =
            ((base && *base ? fs::path(base) : fs::temp_directory_path()) / "editor-peer-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

const fs::path &written(const char *name, std::string (*make)()) {
    static std::map<std::string, fs::path> files;
    auto &path = files[name];
    if (path.empty()) {
        path = folder() / name;
        std::ofstream(path, std::ios::binary) << make();
    }
    return path;
}
const fs::path &small_file() {
    return written("small.txt", small_text);
}
const fs::path &large_file() {
    return written("large.md", large_markdown);
}
const fs::path &one_line_file() {
    return written("one_line.txt", one_line_text);
}
const fs::path &long_line_file() {
    return written("long_line.md", long_line_text);
}
// The large text again as JavaScript, whose comments are line comments.
const fs::path &large_script_file() {
    return written("large.js", large_markdown);
}

ShownProgram show(XDisplay &x, Program program, const fs::path &file, double limit) {
    std::vector<std::string> argv;
    switch (program) {
    case Program::zox: {
        const char *other = std::getenv("ZOX_BENCH_EDITOR");
        argv = {other && *other ? other : ZOX_EDITOR_PROGRAM, file.string()};
        break;
    }
    case Program::peer:
        argv = {kPeer, "--standalone", file.string()};
        break;
    case Program::bare:
        argv = {BARE_WEBVIEW_PROGRAM, file.string()};
        break;
    }
    return show_program(x, argv, folder(), program == Program::zox, limit);
}

// One row's samples by what they measure: "zox", "peer", "bare" and the
// editor's stages and other notes.
struct Row {
    const char *unit = "ms";
    bool alone = false; // the editor's own figures, with no peer
    std::map<std::string, std::vector<double>> samples;

    void add(Program program, const std::string &what, double value) {
        samples[std::string(label(program)) + "_" + what].push_back(value);
    }
};
std::map<std::string, Row> &rows() {
    static std::map<std::string, Row> r;
    return r;
}

// One run of one program: its figure in the row's unit, or nothing with `error` set.
using Measure = std::optional<double> (*)(XDisplay &, Program, Row &, std::string &error);

// kRuns rounds of the editor and the peer (and the bare view when `bare`),
// the order turned around every round. The row's time is the editor's figure
// when that is a time, else the editor's whole run.
// With `peer_optional`, a peer that fails is noted and left out of the row's later rounds.
void run_row(benchmark::State &state, const char *name, const char *unit, bool bare, Measure measure,
             bool peer_optional = false) {
    if (::access(kPeer, X_OK) != 0) {
        state.SkipWithError("gnome-text-editor is not installed");
        return;
    }
    auto x = XDisplay::open();
    if (!x) {
        state.SkipWithError("no X display with XTEST");
        return;
    }
    Row &row = rows()[name];
    row.unit = unit;
    const bool timed = std::string(unit) == "ms";
    int round = 0;
    bool peer_failed = false;
    for (auto _ : state) {
        std::vector<Program> order{Program::zox};
        if (!peer_failed)
            order.push_back(Program::peer);
        if (bare)
            order.push_back(Program::bare);
        if (round++ % 2)
            std::reverse(order.begin(), order.end());
        double zox_seconds = 0;
        for (Program program : order) {
            std::string error;
            const auto start = Clock::now();
            const auto figure = measure(*x, program, row, error);
            if (!figure && program == Program::peer && peer_optional) {
                peer_failed = true;
                state.counters["peer_failed"] = 1;
                continue;
            }
            if (!figure) {
                state.SkipWithError((std::string(label(program)) + ": " + error).c_str());
                return;
            }
            row.samples[label(program)].push_back(*figure);
            if (program == Program::zox)
                zox_seconds =
                    timed ? *figure / 1000 : std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(zox_seconds);
    }
    const double zox = median(row.samples["zox"]), peer = median(row.samples["peer"]);
    state.counters[std::string("zox_") + unit] = zox;
    state.counters[std::string("peer_") + unit] = peer;
    if (peer > 0)
        state.counters["ratio"] = zox / peer;
    if (const auto b = median(row.samples["bare"]); b > 0) {
        state.counters[std::string("bare_") + unit] = b;
        state.counters["ratio_bare"] = zox / b;
    }
    for (const auto &[what, values] : row.samples)
        if (what != "zox" && what != "peer" && what != "bare")
            state.counters[what] = median(values);
}

std::optional<double> failed(const ShownProgram &shown, std::string &error) {
    error = shown.error;
    return std::nullopt;
}

// exec to the text visible, in ms; the editor's stages go into the row.
std::optional<double> start_to_text(XDisplay &x, Program program, Row &row, const fs::path &file,
                                    double limit, std::string &error) {
    const ShownProgram shown = show(x, program, file, limit);
    if (!shown.error.empty())
        return failed(shown, error);
    if (program == Program::bare)
        return shown.visible * 1000;
    row.add(program, "mapped_ms", shown.mapped * 1000);
    if (program == Program::zox) {
        auto noted = shown.run->start_stages();
        const char *stages[] = {"main", "page_ready", "script_evaluated", "started"};
        const char *names[] = {"spawn_ms", "page_load_ms", "start_script_ms", "start_ms"};
        double last = 0;
        for (int i = 0; i < 4; ++i) {
            if (!noted.count(stages[i])) {
                error = std::string("the editor noted no ") + stages[i];
                return std::nullopt;
            }
            row.add(program, names[i], (noted[stages[i]] - last) * 1000);
            last = noted[stages[i]];
        }
        row.add(program, "first_paint_ms", (shown.visible - last) * 1000);
    }
    return shown.visible * 1000;
}

void BM_start_text_visible_1k(benchmark::State &state) {
    run_row(state, "start_text_visible_1k", "ms", true,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                return start_to_text(x, p, row, small_file(), 60, error);
            });
}
BENCHMARK(BM_start_text_visible_1k)
    ->Name("start_text_visible_1k")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_open_text_visible_32mib(benchmark::State &state) {
    run_row(state, "open_text_visible_32mib", "ms", false,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                return start_to_text(x, p, row, large_file(), 180, error);
            });
}
BENCHMARK(BM_open_text_visible_32mib)
    ->Name("open_text_visible_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// Shows the file and waits, at most `settle` seconds, for the CPU to settle;
// whether it did, and how long that took, go into the row. With `must_settle`
// a program still at work by then fails the round: what it measures would be
// its work, not what the row claims.
std::optional<ShownProgram> shown_and_settled(XDisplay &x, Program program, Row &row, const fs::path &file,
                                              double settle, std::string &error, double limit = 180,
                                              bool must_settle = false) {
    ShownProgram shown = show(x, program, file, limit);
    if (!shown.error.empty()) {
        error = shown.error;
        return std::nullopt;
    }
    const auto from = Clock::now();
    const bool settled = wait_until_settled(shown.run->pid(), settle);
    row.add(program, "settled", settled ? 1 : 0);
    row.add(program, "settle_s", std::chrono::duration<double>(Clock::now() - from).count());
    if (!settled && must_settle) {
        error = "still busy " + std::to_string(int(settle)) + " s after its text showed";
        return std::nullopt;
    }
    return shown;
}

// Typing rows wait this long for a program laying out a large text to be
// done (the peer takes tens of seconds over 32 MiB).
constexpr double kLargeSettle = 150;

std::optional<double> keystroke(XDisplay &x, Program program, Row &row, const fs::path &file, double settle,
                                std::string &error, double limit = 180) {
    const auto shown = shown_and_settled(x, program, row, file, settle, error, limit, true);
    if (!shown)
        return std::nullopt;
    const auto took = median_keystroke(x, *shown, kKeys);
    if (!took) {
        error = "a key press changed nothing on the line";
        return std::nullopt;
    }
    return *took * 1000;
}

// kBurst keys at 30 Hz; the median of those that showed before the next key,
// with the late ones and the slowest noted.
constexpr int kBurst = 30;
std::optional<double> burst(XDisplay &x, Program program, Row &row, const fs::path &file, double settle,
                            std::string &error) {
    const auto shown = shown_and_settled(x, program, row, file, settle, error, 180, true);
    if (!shown)
        return std::nullopt;
    const auto times = keystroke_burst(x, *shown, kBurst, 30);
    if (!times) {
        error = "the window could not be grabbed";
        return std::nullopt;
    }
    std::vector<double> shown_in_time;
    for (double t : *times)
        if (t >= 0)
            shown_in_time.push_back(t * 1000);
    row.add(program, "late_keys", double(times->size() - shown_in_time.size()));
    if (shown_in_time.empty()) {
        error = "no key of the burst showed before the next";
        return std::nullopt;
    }
    row.add(program, "slowest_ms", *std::max_element(shown_in_time.begin(), shown_in_time.end()));
    return median(shown_in_time);
}

void BM_keystroke_to_paint_1k(benchmark::State &state) {
    run_row(state, "keystroke_to_paint_1k", "ms", true,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                return keystroke(x, p, row, small_file(), 30, error);
            });
}
BENCHMARK(BM_keystroke_to_paint_1k)
    ->Name("keystroke_to_paint_1k")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_keystroke_to_paint_32mib(benchmark::State &state) {
    run_row(state, "keystroke_to_paint_32mib", "ms", false,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                return keystroke(x, p, row, large_file(), kLargeSettle, error);
            });
}
BENCHMARK(BM_keystroke_to_paint_32mib)
    ->Name("keystroke_to_paint_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_keystroke_burst_30hz_1k(benchmark::State &state) {
    run_row(state, "keystroke_burst_30hz_1k", "ms", true,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                return burst(x, p, row, small_file(), 30, error);
            });
}
BENCHMARK(BM_keystroke_burst_30hz_1k)
    ->Name("keystroke_burst_30hz_1k")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_keystroke_burst_30hz_32mib(benchmark::State &state) {
    run_row(state, "keystroke_burst_30hz_32mib", "ms", false,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                return burst(x, p, row, large_file(), kLargeSettle, error);
            });
}
BENCHMARK(BM_keystroke_burst_30hz_32mib)
    ->Name("keystroke_burst_30hz_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_open_text_visible_one_line_32mib(benchmark::State &state) {
    run_row(
        state, "open_text_visible_one_line_32mib", "ms", false,
        [](XDisplay &x, Program p, Row &row, std::string &error) {
            return start_to_text(x, p, row, one_line_file(), p == Program::peer ? 60 : 180, error);
        },
        true);
}
BENCHMARK(BM_open_text_visible_one_line_32mib)
    ->Name("open_text_visible_one_line_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_keystroke_to_paint_one_line_32mib(benchmark::State &state) {
    run_row(
        state, "keystroke_to_paint_one_line_32mib", "ms", false,
        [](XDisplay &x, Program p, Row &row, std::string &error) {
            return keystroke(x, p, row, one_line_file(), kLargeSettle, error, p == Program::peer ? 60 : 180);
        },
        true);
}
BENCHMARK(BM_keystroke_to_paint_one_line_32mib)
    ->Name("keystroke_to_paint_one_line_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_open_text_visible_1mib_line(benchmark::State &state) {
    run_row(state, "open_text_visible_1mib_line", "ms", false,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                return start_to_text(x, p, row, long_line_file(), 180, error);
            });
}
BENCHMARK(BM_open_text_visible_1mib_line)
    ->Name("open_text_visible_1mib_line")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_keystroke_to_paint_1mib_line(benchmark::State &state) {
    run_row(
        state, "keystroke_to_paint_1mib_line", "ms", false,
        [](XDisplay &x, Program p, Row &row, std::string &error) {
            return keystroke(x, p, row, long_line_file(), kLargeSettle, error);
        },
        true);
}
BENCHMARK(BM_keystroke_to_paint_1mib_line)
    ->Name("keystroke_to_paint_1mib_line")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_rss_32mib_settled(benchmark::State &state) {
    run_row(state, "rss_32mib_settled", "MiB", false,
            [](XDisplay &x, Program p, Row &row, std::string &error) {
                const auto shown = shown_and_settled(x, p, row, large_file(), kLargeSettle, error, 180, true);
                if (!shown)
                    return std::optional<double>();
                const TreeUsage usage = tree_usage(shown->run->pid(), true);
                row.add(p, "pss_MiB", usage.pss_mib);
                row.add(p, "processes", usage.processes);
                return std::optional<double>(usage.rss_mib);
            });
}
BENCHMARK(BM_rss_32mib_settled)
    ->Name("rss_32mib_settled")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// The tree's PSS 5 s after the text showed and the CPU settled: the 1 KiB
// document (the row's figure, beside the bare web view), and what the 32 MiB
// one adds to it (beside its own size).
double pss_after_load(XDisplay &x, Program p, Row &row, const fs::path &file, std::string &error) {
    const auto shown = shown_and_settled(x, p, row, file, kLargeSettle, error, 180, true);
    if (!shown)
        return -1;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // Where it goes: the program's own process and each of its helpers.
    const bool large = file == large_file();
    for (const auto &[name, mib] : pss_by_name(shown->run->pid()))
        if (mib >= 1)
            row.add(p, (large ? "pss_32mib_" : "pss_1k_") + name + "_MiB", mib);
    return tree_usage(shown->run->pid(), true).pss_mib;
}

void BM_pss_settled(benchmark::State &state) {
    run_row(state, "pss_settled", "MiB", true, [](XDisplay &x, Program p, Row &row, std::string &error) {
        const double small = pss_after_load(x, p, row, small_file(), error);
        if (small < 0)
            return std::optional<double>();
        if (p != Program::bare) {
            const double large = pss_after_load(x, p, row, large_file(), error);
            if (large < 0)
                return std::optional<double>();
            row.add(p, "pss_32mib_MiB", large);
            row.add(p, "added_by_32mib_per_size", (large - small) / 32);
        }
        return std::optional<double>(small);
    });
}
BENCHMARK(BM_pss_settled)
    ->Name("pss_settled")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_idle_cpu_30s(benchmark::State &state) {
    run_row(state, "idle_cpu_30s", "cpu_ms", true, [](XDisplay &x, Program p, Row &row, std::string &error) {
        const auto shown = shown_and_settled(x, p, row, small_file(), 10, error);
        if (!shown)
            return std::optional<double>();
        const double before = tree_usage(shown->run->pid(), false).cpu_seconds;
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return std::optional<double>((tree_usage(shown->run->pid(), false).cpu_seconds - before) * 1000);
    });
}
BENCHMARK(BM_idle_cpu_30s)
    ->Name("idle_cpu_30s")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// --- Editing commands on the 32 MiB document ---
// command_to_paint_32mib: in the shown and settled 32 MiB Markdown document, a
// typed letter (the keystroke budget), then each line-scoped command from its
// key to the first grab of the top lines that shows it, each undone before
// the next. whole_document_command_32mib: Select all then Indent in the
// Markdown document, and Select all then Toggle comment in the same text as
// JavaScript (line comments on its 458k lines), each from its last key, beside
// the one-second budget. The editor alone: the peer has no such commands.

using Chord = std::vector<const char *>;
struct Command {
    const char *name;
    std::vector<Chord> before; // the selection it acts on
    Chord keys;
};

void run_alone(benchmark::State &state, const char *name,
               std::optional<double> (*measure)(XDisplay &, Row &, std::string &error)) {
    auto x = XDisplay::open();
    if (!x) {
        state.SkipWithError("no X display with XTEST");
        return;
    }
    Row &row = rows()[name];
    row.alone = true;
    for (auto _ : state) {
        std::string error;
        const auto figure = measure(*x, row, error);
        if (!figure) {
            state.SkipWithError(error.c_str());
            return;
        }
        row.samples["zox"].push_back(*figure);
        state.SetIterationTime(*figure / 1000);
    }
    for (const auto &[what, values] : row.samples)
        state.counters[what] = median(values);
}

std::optional<double> timed(XDisplay &x, const ShownProgram &shown, const Command &c, int lines, double limit,
                            std::string &error) {
    tap(x, {"Control_L", "Home"});
    for (const auto &chord : c.before)
        tap(x, chord);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto took = chord_to_change(x, shown, c.keys, lines, limit);
    if (!took) {
        error = std::string(c.name) + " changed nothing in the text's top lines";
        return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tap(x, {"Control_L", "z"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return *took * 1000;
}

void BM_command_to_paint_32mib(benchmark::State &state) {
    run_alone(state, "command_to_paint_32mib",
              [](XDisplay &x, Row &row, std::string &error) -> std::optional<double> {
                  const auto shown = shown_and_settled(x, Program::zox, row, large_file(), 20, error);
                  if (!shown)
                      return std::nullopt;
                  x.focus(shown->window);
                  std::this_thread::sleep_for(std::chrono::milliseconds(300));
                  const Command typed{"typed_key", {}, {"z"}};
                  const auto key = timed(x, *shown, typed, 1, 5, error);
                  if (!key)
                      return std::nullopt;
                  row.samples["typed_key_ms"].push_back(*key);
                  const Command commands[] = {
                      {"duplicate_line", {}, {"Control_L", "d"}},
                      {"toggle_comment_3_lines",
                       {{"Shift_L", "Down"}, {"Shift_L", "Down"}},
                       {"Control_L", "slash"}},
                      {"bold", {{"Shift_L", "Control_L", "Right"}}, {"Control_L", "b"}},
                  };
                  double slowest = 0;
                  for (const auto &c : commands) {
                      const auto took = timed(x, *shown, c, 3, 5, error);
                      if (!took)
                          return std::nullopt;
                      row.samples[std::string(c.name) + "_ms"].push_back(*took);
                      row.samples[std::string(c.name) + "_per_key"].push_back(*took / *key);
                      slowest = std::max(slowest, *took);
                  }
                  return slowest;
              });
}
BENCHMARK(BM_command_to_paint_32mib)
    ->Name("command_to_paint_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_whole_document_command_32mib(benchmark::State &state) {
    run_alone(state, "whole_document_command_32mib",
              [](XDisplay &x, Row &row, std::string &error) -> std::optional<double> {
                  constexpr double kBudget = 1000;
                  const Command indent{"indent_all", {{"Control_L", "a"}}, {"Control_L", "bracketright"}};
                  const Command comment{"comment_all", {{"Control_L", "a"}}, {"Control_L", "slash"}};
                  double slowest = 0;
                  for (const auto &[file, c] :
                       {std::pair{&large_file(), &indent}, std::pair{&large_script_file(), &comment}}) {
                      const auto shown = shown_and_settled(x, Program::zox, row, *file, 20, error);
                      if (!shown)
                          return std::nullopt;
                      x.focus(shown->window);
                      std::this_thread::sleep_for(std::chrono::milliseconds(300));
                      const auto took = timed(x, *shown, *c, 1, 30, error);
                      if (!took)
                          return std::nullopt;
                      row.samples[std::string(c->name) + "_ms"].push_back(*took);
                      row.samples[std::string(c->name) + "_per_budget"].push_back(*took / kBudget);
                      slowest = std::max(slowest, *took);
                  }
                  return slowest;
              });
}
BENCHMARK(BM_whole_document_command_32mib)
    ->Name("whole_document_command_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// --- Busy after a large open ---
// busy_after_open_32mib: from the 32 MiB Markdown document's text first shown
// to the program and its helpers settling (under 8% of a core over a second,
// that second not counted): the words, outline and other readings of the
// whole text, with whatever else the open left to do.

void BM_busy_after_open_32mib(benchmark::State &state) {
    run_alone(state, "busy_after_open_32mib",
              [](XDisplay &x, Row &row, std::string &error) -> std::optional<double> {
                  const ShownProgram shown = show(x, Program::zox, large_file(), 180);
                  if (!shown.error.empty())
                      return failed(shown, error);
                  const auto shown_at =
                      shown.run->started() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(shown.visible));
                  if (!wait_until_settled(shown.run->pid(), 60)) {
                      error = "still busy a minute after the text showed";
                      return std::nullopt;
                  }
                  const double busy = std::chrono::duration<double>(Clock::now() - shown_at).count() - 1;
                  row.samples["text_visible_ms"].push_back(shown.visible * 1000);
                  return std::max(0.0, busy) * 1000;
              });
}
BENCHMARK(BM_busy_after_open_32mib)
    ->Name("busy_after_open_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// --- Find in the 32 MiB document ---
// find_first_match_32mib: in the shown and settled 32 MiB Markdown document,
// Ctrl+F and "section 8000" typed as a user types it: the match of its last
// key lies most of the text past the one before, so the look reads on through
// about 28 MB. From that last key to the first grab of the top lines showing
// the match. find_next_32mib: "section 1" typed, then Return to the next match
// (50 lines on), timed the same way. Both beside a letter typed into the text
// in the same run.

void type_slowly(XDisplay &x, const char *text) {
    for (const char *c = text; *c; ++c) {
        const std::string key = *c == ' ' ? "space" : std::string(1, *c);
        tap(x, {key.c_str()});
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
}

std::optional<double> find_run(XDisplay &x, Row &row, const char *typed, const Chord &last,
                               std::string &error) {
    const auto shown = shown_and_settled(x, Program::zox, row, large_file(), 20, error);
    if (!shown)
        return std::nullopt;
    x.focus(shown->window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Command letter{"typed_key", {}, {"z"}};
    const auto key = timed(x, *shown, letter, 1, 5, error);
    if (!key)
        return std::nullopt;
    row.samples["typed_key_ms"].push_back(*key);
    tap(x, {"Control_L", "f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    type_slowly(x, typed);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto took = chord_to_change(x, *shown, last, 3, 5);
    if (!took) {
        error = std::string("the last key of \"") + typed + "\" changed nothing in the text's top lines";
        return std::nullopt;
    }
    row.samples["per_typed_key"].push_back(*took * 1000 / *key);
    return *took * 1000;
}

void BM_find_first_match_32mib(benchmark::State &state) {
    run_alone(state, "find_first_match_32mib", [](XDisplay &x, Row &row, std::string &error) {
        // All but the last key are typed first; the last is the timed one.
        return find_run(x, row, "section 800", {"0"}, error);
    });
}
BENCHMARK(BM_find_first_match_32mib)
    ->Name("find_first_match_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

void BM_find_next_32mib(benchmark::State &state) {
    run_alone(state, "find_next_32mib", [](XDisplay &x, Row &row, std::string &error) {
        return find_run(x, row, "section 1", {"Return"}, error);
    });
}
BENCHMARK(BM_find_next_32mib)
    ->Name("find_next_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);

// --- Memory that comes back ---
// soak_saves_1mib: the editor with a 1 MiB Markdown document and a small one;
// 100 rounds of a letter typed into the large one, Ctrl+S until the title no
// longer marks it unsaved, and every other round Ctrl+PageDown to the small
// one and back (100 tab switches). The figure is the growth of the tree's PSS
// from a few such rounds done and settled to the hundred more done and
// settled, beside the same rounds with a 1 KiB document in the large one's place.

constexpr int kSoakRounds = 100;
constexpr int kSoakWarmUp = 6;
constexpr const char *kUnsaved = "\u2022";

bool wait_title(XDisplay &x, XWindow window, const std::string &name, bool unsaved, double limit) {
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    while (Clock::now() < until) {
        const std::string title = x.title(window);
        if (title.rfind(name + " ", 0) == 0 && (title.find(kUnsaved) != std::string::npos) == unsaved)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The tree's memory once its CPU has settled and its collectors have had their time.
TreeUsage settled_usage(pid_t pid) {
    wait_until_settled(pid, 60);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    wait_until_settled(pid, 30);
    return tree_usage(pid, true);
}

std::optional<double> soak(XDisplay &x, Row &row, const char *what, const fs::path &saved,
                           std::string &error) {
    const fs::path &other = small_file();
    const char *program = std::getenv("ZOX_BENCH_EDITOR");
    const ShownProgram shown =
        show_program(x, {program && *program ? program : ZOX_EDITOR_PROGRAM, other.string(), saved.string()},
                     folder(), false, 120);
    if (!shown.error.empty()) {
        error = shown.error;
        return std::nullopt;
    }
    const std::string name = saved.filename().string(), other_name = other.filename().string();
    x.focus(shown.window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!wait_title(x, shown.window, name, false, 5)) {
        tap(x, {"Control_L", "Page_Down"});
        if (!wait_title(x, shown.window, name, false, 10)) {
            error = std::string(what) + ": its tab did not come to the front: " + x.title(shown.window);
            return std::nullopt;
        }
    }
    // One round: a letter, a save, and on even rounds a switch there and back.
    const auto step = [&](int i) -> bool {
        tap(x, {"z"});
        if (!wait_title(x, shown.window, name, true, 10)) {
            error = std::string(what) + ": the letter did not make it unsaved";
            return false;
        }
        tap(x, {"Control_L", "s"});
        if (!wait_title(x, shown.window, name, false, 30)) {
            error = std::string(what) + ": the save did not finish: " + x.title(shown.window);
            return false;
        }
        if (i % 2)
            return true;
        tap(x, {"Control_L", "Page_Down"});
        if (!wait_title(x, shown.window, other_name, false, 10)) {
            error = std::string(what) + ": the switch to the other tab did not show";
            return false;
        }
        tap(x, {"Control_L", "Page_Down"});
        if (!wait_title(x, shown.window, name, false, 10)) {
            error = std::string(what) + ": the switch back did not show";
            return false;
        }
        return true;
    };
    // The first rounds page in the code that saving and switching run, once
    // for the program's life: a cost of the first save, not of each.
    for (int i = 0; i < kSoakWarmUp; ++i)
        if (!step(i))
            return std::nullopt;
    const TreeUsage before = settled_usage(shown.run->pid());
    const auto before_by_name = pss_by_name(shown.run->pid());
    for (int i = 0; i < kSoakRounds; ++i)
        if (!step(i))
            return std::nullopt;
    const TreeUsage after = settled_usage(shown.run->pid());
    // Which process kept it.
    for (const auto &[process, mib] : pss_by_name(shown.run->pid()))
        if (const auto was = before_by_name.find(process); was != before_by_name.end() && was->second >= 1)
            row.samples[std::string(what) + "_growth_" + process + "_MiB"].push_back(mib - was->second);
    row.samples[std::string(what) + "_pss_before_MiB"].push_back(before.pss_mib);
    row.samples[std::string(what) + "_pss_after_MiB"].push_back(after.pss_mib);
    // The part no other program's coming or going moves.
    row.samples[std::string(what) + "_anonymous_growth_MiB"].push_back(after.anonymous_mib -
                                                                       before.anonymous_mib);
    return after.pss_mib - before.pss_mib;
}

const fs::path &soak_file(const char *name, std::size_t size) {
    static std::map<std::string, fs::path> files;
    auto &path = files[name];
    if (path.empty()) {
        path = folder() / name;
        std::ofstream(path, std::ios::binary) << markdown_of(size);
    }
    return path;
}

void BM_soak_saves_1mib(benchmark::State &state) {
    run_alone(state, "soak_saves_1mib",
              [](XDisplay &x, Row &row, std::string &error) -> std::optional<double> {
                  row.unit = "MiB";
                  const auto small = soak(x, row, "1kib", soak_file("soak-1kib.md", 1024), error);
                  if (!small)
                      return std::nullopt;
                  row.samples["1kib_growth_MiB"].push_back(*small);
                  const auto large = soak(x, row, "1mib", soak_file("soak-1mib.md", 1u << 20), error);
                  if (!large)
                      return std::nullopt;
                  // The row's figure: what a save and a switch of the large document leave, beyond the small
                  // one's.
                  row.samples["1mib_growth_MiB"].push_back(*large);
                  return *large;
              });
}
BENCHMARK(BM_soak_saves_1mib)
    ->Name("soak_saves_1mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

void finish_peer_rows() {
    bool any = false;
    for (auto &[name, row] : rows()) {
        const double zox = median(row.samples["zox"]), peer = median(row.samples["peer"]);
        if (zox <= 0 && peer <= 0)
            continue;
        if (row.alone) {
            std::fprintf(stderr, "\n%-26s zox %9.1f %s (slowest, median of %zu runs)\n", name.c_str(), zox,
                         row.unit, row.samples["zox"].size());
            // The largest beside the median: a row of a few runs is judged by its worst too.
            for (const auto &[what, values] : row.samples)
                if (what != "zox" && what != "peer")
                    std::fprintf(stderr, "  %-34s %9.2f  (largest %.2f)\n", what.c_str(), median(values),
                                 values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()));
            continue;
        }
        if (!any)
            std::fprintf(stderr, "\nbeside gnome-text-editor (medians of %d runs each):\n", kRuns);
        any = true;
        std::fprintf(stderr, "%-26s zox %9.1f %-6s  gnome-text-editor %9.1f %-6s  ratio %.2fx\n",
                     name.c_str(), zox, row.unit, peer, row.unit, peer > 0 ? zox / peer : 0.0);
        if (const double bare = median(row.samples["bare"]); bare > 0)
            std::fprintf(stderr, "%-26s zox %9.1f %-6s  bare web view     %9.1f %-6s  ratio %.2fx\n", "", zox,
                         row.unit, bare, row.unit, zox / bare);
        for (const auto &[what, values] : row.samples)
            if (what != "zox" && what != "peer" && what != "bare")
                std::fprintf(stderr, "  %-34s %9.1f\n", what.c_str(), median(values));
    }
    std::error_code ec;
    fs::remove_all(folder(), ec);
}

} // namespace editor_bench
