// The editor's heavy paths, each beside its anchor in the same run:
// - save_in_place_32mib: the in-place write of 32 MiB beside the plain atomic
//   write it builds on (write a temporary file, sync it, rename it over the
//   target); the checks around it should cost at most half as much again.
// - open_32mib: a 32 MiB Markdown file handed to the running editor until the
//   page has painted it, beside the page setting the same text from a string
//   it already holds.
// - save_from_page_32mib: the page's Save of that document (its stream, its
//   request, the write, the answer) beside the in-place write alone.
// - evaluate_round_trip: one bare evaluation in the editor's page; each block
//   of the two streams above is one exchange, so their time a block is set
//   beside it, taken again before each of their rounds.
// - editor_start: exec of the editor program to its window mapped and to its
//   page ready (the command-line file, delivered once the ready task is done,
//   named in the title), beside Debian's gnome-text-editor mapping its window,
//   timed the same way.
// The rows of the editor program beside GNOME Text Editor are in peer_rows.cpp.
// The editor runs in this process over the GTK backend with its real web view;
// with no DISPLAY the program runs itself again under xvfb-run -a (a free
// display, a 1400x900 screen), so the programs it starts share that display.
// The medians and their ratios follow the table on stderr; stdout carries only
// the results, so --benchmark_format=json stays valid.
#include "zoxapp/files/save.h"

#include "peer_rows.h"
#include "x_display.h"

#include "../../libs/zoxapp/tests/live_editor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr std::size_t kSize = 32u << 20;

std::map<std::string, std::vector<double>> &samples() {
    static std::map<std::string, std::vector<double>> s;
    return s;
}

void note(benchmark::State &state, const std::string &name, double seconds) {
    state.SetIterationTime(seconds);
    samples()[name].push_back(seconds);
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

const fs::path &scratch() {
    static const fs::path dir = [] {
        const char *base = std::getenv("ZOX_BENCH_SCRATCH");
        std::string tmpl =
            ((base && *base ? fs::path(base) : fs::temp_directory_path()) / "editor-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return fs::path(tmpl);
    }();
    return dir;
}

// 32 MiB of Markdown in lines of about 77 bytes, headings among paragraphs.
std::string markdown(char variant) {
    static const std::string words =
        "the tide comes in over the flats and the light goes long across the water while gulls ";
    std::string text;
    text.reserve(kSize);
    for (std::size_t line = 0; text.size() < kSize; ++line) {
        if (line % 40 == 0)
            text += "## Section " + std::to_string(line / 40) + "\n";
        else if (line % 40 == 1)
            text += "\n";
        else
            text.append(words, (line * 7) % 11, 76).push_back('\n');
    }
    text.resize(kSize);
    text[kSize - 2] = variant;
    text[kSize - 1] = '\n';
    return text;
}

std::string text_of(char fill) {
    std::string text(kSize, fill);
    for (std::size_t i = 79; i < text.size(); i += 80)
        text[i] = '\n';
    return text;
}

bool write_all(int fd, const std::string &bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// --- Writing in place ---

void BM_save_in_place_32mib(benchmark::State &state) {
    const fs::path target = scratch() / "in-place.md";
    std::string texts[2] = {text_of('a'), text_of('b')};
    // As the editor knows what the file holds; the save makes the new one's.
    const zoxapp::files::Fingerprint loaded[2] = {zoxapp::files::Fingerprint::of(texts[0]),
                                                  zoxapp::files::Fingerprint::of(texts[1])};
    std::ofstream(target, std::ios::binary) << texts[0];
    int current = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto done = zoxapp::files::save(target, loaded[current], texts[1 - current]);
        note(state, "save_in_place_32mib", std::chrono::duration<double>(Clock::now() - start).count());
        if (!done) {
            state.SkipWithError("the save failed");
            break;
        }
        current = 1 - current;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_save_in_place_32mib)
    ->Name("save_in_place_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The anchor: the same bytes written, synced and renamed in the same folder.
void BM_write_sync_rename_32mib(benchmark::State &state) {
    const fs::path target = scratch() / "plain.md";
    const fs::path temporary = scratch() / ".tmpbench";
    std::string texts[2] = {text_of('a'), text_of('b')};
    std::ofstream(target, std::ios::binary) << texts[0];
    int current = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && write_all(fd, texts[1 - current]) && ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
        note(state, "write_sync_rename_32mib", std::chrono::duration<double>(Clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("the write failed");
            break;
        }
        current = 1 - current;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_write_sync_rename_32mib)
    ->Name("write_sync_rename_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// --- The running editor ---

zoxapp::live::Session *session = nullptr;
const std::string kSurface =
    "ZoxCodeMirror.EditorView.findFromDOM(document.querySelector('.surface .cm-editor'))";

// Resolves after the frame that follows the one being drawn: the content set
// before it has been painted.
const std::string kPainted =
    "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));";

const fs::path &big_file() {
    static const fs::path path = [] {
        fs::path p = scratch() / "big.md";
        std::ofstream(p, std::ios::binary) << markdown('a');
        return p;
    }();
    return path;
}

// Notes, in the page, when the stream's first and last blocks arrive and how
// long the page's "open" takes, from the moment of the reset.
const std::string kStagesReset =
    "const ch = window.zoxChannel;"
    "if (!window.__benchWrapped) {"
    "  window.__benchWrapped = true;"
    "  const bytes = ch.onbytes, request = ch.onrequest;"
    "  ch.onbytes = (m, b, i) => { const s = window.__benchStages, t = performance.now() - s.t0;"
    "    if (s.first === undefined) s.first = t; s.last = t; return bytes(m, b, i); };"
    "  ch.onrequest = async (m, v) => { const t = performance.now();"
    "    try { return await request(m, v); } finally { if (m === 'open') window.__benchStages.open = "
    "performance.now() - t; } };"
    "}"
    "window.__benchStages = {t0: performance.now()}; return true;";

// The mean time of one bare evaluation in the editor's page and its answer,
// over a run of them: what a block's exchange costs at the least.
std::optional<double> round_trip_seconds(int rounds = 200) {
    static constexpr std::string_view script = "'x'";
    int done = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        webkit_web_view_evaluate_javascript(
            session->view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
            +[](GObject *o, GAsyncResult *r, gpointer p) {
                g_autoptr(JSCValue) v =
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(o), r, nullptr);
                ++*static_cast<int *>(p);
            },
            &done);
        const int want = i + 1;
        if (!zoxapp::live::spin_until([&] { return done >= want; }, 10000))
            return std::nullopt;
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

// Closes the current tab (a clean document closes without asking).
bool close_current() {
    return session->page("const before = document.querySelectorAll('.tab').length;"
                         "document.querySelector('.tab.current .close').click();"
                         "await new Promise((r) => setTimeout(r, 50));"
                         "return document.querySelectorAll('.tab').length < before || before === 1;") ==
           "true";
}

void BM_open_32mib(benchmark::State &state) {
    if (!session) {
        state.SkipWithError("no editor");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // Each open names a new file (a link to the same bytes): an open file would only be activated.
        const fs::path link = scratch() / ("open-" + std::to_string(++n) + ".md");
        fs::create_hard_link(big_file(), link);
        const std::string title = link.filename().string() + " \u2014 ";
        // The anchor just before, untimed, in the same state of the page.
        if (const auto bare = round_trip_seconds())
            samples()["open_32mib: a bare round trip"].push_back(*bare);
        session->page(kStagesReset);
        const auto start = Clock::now();
        session->open_files({link.string()});
        const auto shown = session->page("while (!document.title.startsWith(" + nlohmann::json(title).dump() +
                                             ")) await new Promise((r) => setTimeout(r, 1));" + kPainted +
                                             "return " + kSurface + ".state.doc.lines;",
                                         120000);
        note(state, "open_32mib", std::chrono::duration<double>(Clock::now() - start).count());
        if (!shown || *shown == "null" || *shown == "1") {
            const std::string why = shown.value_or(session->last_error);
            state.SkipWithError(("the file did not show: " + why).c_str());
            break;
        }
        state.counters["lines"] = std::stod(*shown);
        if (const auto stages = session->page("return window.__benchStages;")) {
            const auto j = nlohmann::json::parse(*stages, nullptr, false);
            if (j.is_object() && j.contains("first") && j.contains("last") && j.contains("open")) {
                samples()["open_32mib: to the first block"].push_back(j["first"].get<double>() / 1000);
                samples()["open_32mib: the stream's blocks"].push_back(
                    (j["last"].get<double>() - j["first"].get<double>()) / 1000);
                samples()["open_32mib: the page's open"].push_back(j["open"].get<double>() / 1000);
            }
        }
        if (!close_current()) {
            state.SkipWithError("the tab did not close");
            break;
        }
        fs::remove(link);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_open_32mib)->Name("open_32mib")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The anchor: the page sets the same text, already in a string of its own, into
// the view with the Markdown language, in one transaction, until it is painted.
void BM_open_32mib_from_page_string(benchmark::State &state) {
    if (!session) {
        state.SkipWithError("no editor");
        return;
    }
    std::ifstream in(big_file(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Handed over once, untimed; the page keeps it as its own string.
    session->page("window.__benchText = " + nlohmann::json(text).dump() +
                      "; return window.__benchText.length;",
                  120000);
    for (auto _ : state) {
        // A state made from the string and shown, as the page makes a document it opens
        // (a text this large shows without syntax colours); the view's own state is put
        // back after each round, untimed, without going through the page's updates.
        session->page("window.__benchOld = " + kSurface + ".state; return null;");
        const auto start = Clock::now();
        const auto shown = session->page(
            "const v = " + kSurface +
                ";"
                "v.setState(ZoxCodeMirror.EditorState.create({doc: window.__benchText,"
                " extensions: [ZoxCodeMirror.lineNumbers(), ZoxCodeMirror.EditorView.lineWrapping,"
                " ZoxCodeMirror.drawSelection()]}));" +
                kPainted + "return v.state.doc.lines;",
            120000);
        note(state, "open_32mib_from_page_string",
             std::chrono::duration<double>(Clock::now() - start).count());
        if (!shown || *shown == "1") {
            state.SkipWithError("the text did not show");
            break;
        }
        session->page("const v = " + kSurface +
                          "; v.setState(window.__benchOld); window.__benchOld = null; return null;",
                      120000);
    }
    session->page("window.__benchText = null; return null;");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_open_32mib_from_page_string)
    ->Name("open_32mib_from_page_string")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The page's Save of an open 32 MiB document: from the click to the page's
// title without the unsaved mark, measured in the page.
void BM_save_from_page_32mib(benchmark::State &state) {
    if (!session) {
        state.SkipWithError("no editor");
        return;
    }
    const fs::path file = scratch() / "save-from-page.md";
    fs::copy_file(big_file(), file, fs::copy_options::overwrite_existing);
    session->open_files({file.string()});
    if (session->page("while (!document.title.startsWith('save-from-page.md \u2014 ')) "
                      "await new Promise((r) => setTimeout(r, 1)); return true;",
                      120000) != "true") {
        state.SkipWithError("the file did not show");
        return;
    }
    // The page's two steps, timed around its own channel calls.
    session->page("const ch = window.zoxChannel;"
                  "if (!window.__benchSaveWrapped) {"
                  "  window.__benchSaveWrapped = true;"
                  "  const send = ch.sendBytes.bind(ch), request = ch.request.bind(ch);"
                  "  ch.sendBytes = async (m, ...rest) => { const t = performance.now();"
                  "    try { return await send(m, ...rest); } finally { if (m === 'save') "
                  "window.__benchSave.stream = performance.now() - t; } };"
                  "  ch.request = async (m, ...rest) => { const t = performance.now();"
                  "    try { return await request(m, ...rest); } finally { if (m === 'save') "
                  "window.__benchSave.request = performance.now() - t; } };"
                  "}"
                  "window.__benchSave = {}; return true;");
    char variant = 'a';
    for (auto _ : state) {
        // The same length every time: the last character before the final newline changes.
        variant = variant == 'a' ? 'b' : 'a';
        if (const auto bare = round_trip_seconds())
            samples()["save_from_page_32mib: a bare round trip"].push_back(*bare);
        const auto ms = session->page(
            "const v = " + kSurface +
                "; const last = v.state.doc.line(v.state.doc.lines - 1);"
                "v.dispatch({changes: {from: last.to - 1, to: last.to, insert: '" +
                std::string(1, variant) +
                "'}});"
                "while (!document.title.includes('\u2022')) await new Promise((r) => setTimeout(r, 1));"
                "const start = performance.now();"
                "document.querySelector('.toolbar button[aria-label=\"Save\"]').click();"
                "while (document.title.includes('\u2022')) await new Promise((r) => setTimeout(r, 1));"
                "return performance.now() - start;",
            120000);
        if (!ms || *ms == "null") {
            state.SkipWithError("the save did not finish");
            break;
        }
        note(state, "save_from_page_32mib", std::stod(*ms) / 1000);
        if (const auto steps = session->page("return window.__benchSave;")) {
            const auto j = nlohmann::json::parse(*steps, nullptr, false);
            if (j.is_object() && j.contains("stream") && j.contains("request")) {
                samples()["save_from_page_32mib: the stream"].push_back(j["stream"].get<double>() / 1000);
                samples()["save_from_page_32mib: the request"].push_back(j["request"].get<double>() / 1000);
            }
        }
        std::ifstream in(file, std::ios::binary);
        in.seekg(-2, std::ios::end);
        if (in.get() != variant) {
            state.SkipWithError("the file does not hold the saved text");
            break;
        }
    }
    close_current();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_save_from_page_32mib)
    ->Name("save_from_page_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The anchor of the two streams' blocks: one bare evaluation in the editor's
// page and its answer, as the channel evaluates, in the same run. A block of
// either stream is one such exchange and the work around it.
void BM_evaluate_round_trip(benchmark::State &state) {
    if (!session) {
        state.SkipWithError("no editor");
        return;
    }
    for (auto _ : state) {
        const auto seconds = round_trip_seconds();
        if (!seconds) {
            state.SkipWithError("an evaluation did not answer");
            return;
        }
        note(state, "evaluate_round_trip", *seconds);
    }
}
BENCHMARK(BM_evaluate_round_trip)
    ->Name("evaluate_round_trip")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(10);

// --- Starting a program ---

struct Started {
    double mapped = 0;
    double titled = 0;
    bool ok = false;
};

// Starts `argv` with a fresh data folder and times, on a separate X connection,
// the map of a top-level window carrying the child's pid and, when `title` is
// given, the first window name containing it.
Started start_program(std::vector<std::string> argv, const std::string &title) {
    Started result;
    Display *x = XOpenDisplay(nullptr);
    if (!x)
        return result;
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    static int run = 0;
    const fs::path data = scratch() / ("start-" + std::to_string(++run));
    fs::create_directories(data / "config");
    std::vector<std::string> env_text;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ZOX_DATA_DIR=", 0) && entry.rfind("XDG_CONFIG_HOME=", 0) &&
            entry.rfind("HOME=", 0) && entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0))
            env_text.push_back(entry);
    }
    env_text.push_back("ZOX_DATA_DIR=" + (data / "data").string());
    env_text.push_back("XDG_CONFIG_HOME=" + (data / "config").string());
    env_text.push_back("HOME=" + data.string());
    // No session bus: each start is its own first instance.
    env_text.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (data / "no-bus").string());
    std::vector<char *> envp, args;
    for (auto &e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        XCloseDisplay(x);
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = start + std::chrono::seconds(60);
    Window mapped = 0;
    bool titled = title.empty();
    while (Clock::now() < deadline && (!mapped || !titled)) {
        if (!XPending(x)) {
            pollfd fd{ConnectionNumber(x), POLLIN, 0};
            ::poll(&fd, 1, 20);
            continue;
        }
        XEvent e;
        XNextEvent(x, &e);
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        if (!mapped && e.type == MapNotify && e.xmap.event == DefaultRootWindow(x) &&
            editor_bench::property_text(x, e.xmap.window, "_NET_WM_PID") == std::to_string(pid)) {
            mapped = e.xmap.window;
            result.mapped = at;
            XSelectInput(x, mapped, PropertyChangeMask);
            XSync(x, False);
        }
        if (mapped && !titled && (e.type == PropertyNotify || e.type == MapNotify) &&
            editor_bench::property_text(x, mapped, "_NET_WM_NAME").find(title) != std::string::npos) {
            titled = true;
            result.titled = at;
        }
    }
    result.ok = mapped && titled;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    XCloseDisplay(x);
    std::error_code ec;
    fs::remove_all(data, ec);
    return result;
}

// Ready: the root delivers the command-line file as soon as its ready task is
// done, and the page names it in the title.
void BM_editor_start(benchmark::State &state) {
    const fs::path file = scratch() / "start.md";
    std::ofstream(file, std::ios::binary) << "# Start\n";
    for (auto _ : state) {
        const Started s = start_program({ZOX_EDITOR_PROGRAM, file.string()}, "start.md \u2014 ");
        if (!s.ok) {
            state.SkipWithError("the editor did not start");
            break;
        }
        note(state, "editor_start", s.titled);
        samples()["editor_start_window_mapped"].push_back(s.mapped);
        state.counters["mapped_ms"] = s.mapped * 1000;
    }
}
BENCHMARK(BM_editor_start)
    ->Name("editor_start")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void BM_gnome_text_editor_start(benchmark::State &state) {
    const char *program = "/usr/bin/gnome-text-editor";
    if (::access(program, X_OK) != 0) {
        state.SkipWithError("gnome-text-editor is not installed");
        return;
    }
    for (auto _ : state) {
        const Started s = start_program({program, "--standalone"}, "");
        if (!s.ok) {
            state.SkipWithError("gnome-text-editor did not map a window");
            break;
        }
        note(state, "gnome_text_editor_start", s.mapped);
    }
}
BENCHMARK(BM_gnome_text_editor_start)
    ->Name("gnome_text_editor_start")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void ratio(const char *what, const char *name, const char *anchor) {
    const double a = median(samples()[name]), b = median(samples()[anchor]);
    if (a > 0 && b > 0)
        std::fprintf(stderr, "%-28s %9.1f ms  beside %-28s %9.1f ms  ratio %.2fx\n", what, a * 1000, anchor,
                     b * 1000, a / b);
}

// A stream's time a block beside the bare round trip taken before each of its
// rounds: the stage's median over its number of exchanges.
void per_block(const char *stage, double exchanges, const char *anchor) {
    const double a = median(samples()[stage]) / exchanges, b = median(samples()[anchor]);
    if (a > 0 && b > 0)
        std::fprintf(stderr, "  %-44s %9.3f ms a block  beside a bare round trip %.3f ms  ratio %.2fx\n",
                     stage, a * 1000, b * 1000, a / b);
}

void stages(const char *prefix) {
    for (const auto &[name, values] : samples())
        if (name.rfind(prefix, 0) == 0 && name.size() > std::strlen(prefix) &&
            name[std::strlen(prefix)] == ':')
            std::fprintf(stderr, "  %-44s %9.1f ms\n", name.c_str(), median(values) * 1000);
}

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("ZOX_BENCH_UNDER_XVFB")) {
        setenv("ZOX_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"),
                                 const_cast<char *>("-s"), const_cast<char *>("-screen 0 1400x900x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        perror("xvfb-run");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    zoxapp::live::prepare_environment(scratch().string());
    setenv("ZOX_ASSET_ROOT", ZOX_BUILD_ASSETS, 0);
    const int status = zoxapp::live::run([](zoxapp::live::Session &s) {
        session = &s;
        benchmark::RunSpecifiedBenchmarks();
        session = nullptr;
        s.close();
    });
    benchmark::Shutdown();
    std::fprintf(stderr, "\nmedians:\n");
    ratio("save_in_place_32mib", "save_in_place_32mib", "write_sync_rename_32mib");
    ratio("open_32mib", "open_32mib", "open_32mib_from_page_string");
    stages("open_32mib");
    // From the first block's arrival to the last's: one exchange fewer than blocks.
    constexpr double kBlocks = (kSize + 24575) / 24576;
    per_block("open_32mib: the stream's blocks", kBlocks - 1, "open_32mib: a bare round trip");
    ratio("save_from_page_32mib", "save_from_page_32mib", "save_in_place_32mib");
    stages("save_from_page_32mib");
    // Every block and the end block, each its own exchange.
    per_block("save_from_page_32mib: the stream", kBlocks + 1, "save_from_page_32mib: a bare round trip");
    ratio("editor_start (page ready)", "editor_start", "gnome_text_editor_start");
    ratio("editor_start (window mapped)", "editor_start_window_mapped", "gnome_text_editor_start");
    editor_bench::finish_peer_rows();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return status;
}

// --- Recovery after an edit ---
// recovery_after_edit_32mib: one edit in a 1 KiB unsaved document, with a
// 32 MiB unsaved document open beside it, and the page's recovery that
// follows (its text, the stream, the native side's store) until the native
// side has answered; the second's wait before the recovery is left out.
// Beside it, recovery_after_edit_1kib: the same with the 1 KiB document alone.
// Neither side should read or copy the large document's text for it.

namespace {

const std::string kRecoveryView =
    "ZoxCodeMirror.EditorView.findFromDOM(document.querySelector('.surface .cm-editor'))";

// The page's recovery timer gives its function to the bench instead of
// running it; the recovery stream's answer is kept.
const std::string kRecoveryHook =
    "const ch = window.zoxChannel;"
    "if (!window.__benchRecoveryWrapped) {"
    "  window.__benchRecoveryWrapped = true;"
    "  const send = ch.sendBytes.bind(ch);"
    "  ch.sendBytes = (m, b, ...rest) => { const p = send(m, b, ...rest);"
    "    if (m === 'recovery') { window.__benchRecoverySent = p; window.__benchRecoveryBytes = b.length; } "
    "return p; };"
    "}"
    "const plain = window.__benchPlainTimeout = window.__benchPlainTimeout || window.setTimeout;"
    "window.setTimeout = (fn, ms, ...rest) => {"
    "  if (typeof fn === 'function' && fn.name === 'sendRecovery') { window.__benchSendRecovery = fn; return "
    "plain(() => {}, 0); }"
    "  return plain(fn, ms, ...rest); };"
    "return true;";
const std::string kRecoveryUnhook = "window.setTimeout = window.__benchPlainTimeout; return true;";

// Opens the file (or brings it to the front) and waits until it is in front.
bool recovery_bench_front(const fs::path &file) {
    session->open_files({file.string()});
    return session->page("while (!document.title.startsWith(" +
                             nlohmann::json(file.filename().string() + " \u2014 ").dump() +
                             ")) await new Promise((r) => setTimeout(r, 1)); return true;",
                         120000) == "true";
}

// Adds the text at the end of the document in front, or takes that many characters off it.
std::string recovery_bench_edit(bool add, const std::string &text) {
    return "{ const v = " + kRecoveryView + "; const end = v.state.doc.length;" +
           (add ? "v.dispatch({changes: {from: end, insert: " + nlohmann::json(text).dump() + "}}); }"
                : "v.dispatch({changes: {from: end - " + std::to_string(text.size()) + ", to: end}}); }");
}

void recovery_after_edit(benchmark::State &state, const std::string &name, bool with_large) {
    if (!session) {
        state.SkipWithError("no editor");
        return;
    }
    const fs::path large = scratch() / "recovery-large.md";
    const fs::path small = scratch() / (name + ".md");
    std::string kib;
    while (kib.size() < 1024)
        kib += "a line of the small document that is being edited\n";
    kib.resize(1023);
    std::ofstream(small, std::ios::binary) << kib << '\n';
    const std::string close_front = "document.querySelector('.tab.current .close').click();"
                                    "await new Promise((r) => setTimeout(r, 50)); return true;";
    // Both unsaved by a character at their end, which stays through the rounds.
    if (with_large) {
        fs::copy_file(big_file(), large, fs::copy_options::overwrite_existing);
        if (!recovery_bench_front(large) ||
            !session->page(recovery_bench_edit(true, "y") + "return true;", 120000)) {
            state.SkipWithError("the large file did not show");
            return;
        }
    }
    if (!recovery_bench_front(small) || !session->page(recovery_bench_edit(true, "y") + "return true;") ||
        session->page(kRecoveryHook) != "true") {
        state.SkipWithError("the small file did not show");
        return;
    }
    bool add = true;
    double sent_bytes = 0;
    for (auto _ : state) {
        const auto out = session->page(
            "window.__benchSendRecovery = null; window.__benchRecoverySent = null; "
            "window.__benchRecoveryBytes = 0;"
            "const start = performance.now();" +
                recovery_bench_edit(add, "x") +
                "const send = window.__benchSendRecovery; if (!send) return 'no recovery was due';"
                "send(); if (window.__benchRecoverySent) await window.__benchRecoverySent;"
                "return [performance.now() - start, window.__benchRecoveryBytes];",
            120000);
        add = !add;
        const auto j = nlohmann::json::parse(out.value_or("null"), nullptr, false);
        if (!j.is_array() || j.size() != 2) {
            state.SkipWithError(("the recovery did not run: " + out.value_or(session->last_error)).c_str());
            break;
        }
        note(state, name, j[0].get<double>() / 1000);
        sent_bytes = j[1].get<double>();
    }
    // What the page sent: about the 1 KiB document's text, or 0 when it sent nothing.
    state.counters["sent_bytes"] = sent_bytes;

    // Each document as it is on disk again, so it closes without asking.
    session->page(recovery_bench_edit(false, add ? "y" : "yx") + "return true;");
    session->page(close_front);
    if (with_large && recovery_bench_front(large)) {
        session->page(recovery_bench_edit(false, "y") + "return true;", 120000);
        session->page(close_front, 120000);
    }
    session->page(kRecoveryUnhook);
    if (name == "recovery_after_edit_32mib") {
        const double a = median(samples()[name]), b = median(samples()["recovery_after_edit_1kib"]);
        if (a > 0 && b > 0)
            std::fprintf(stderr, "%-28s %9.3f ms  beside %-28s %9.3f ms  ratio %.2fx\n", name.c_str(),
                         a * 1000, "recovery_after_edit_1kib", b * 1000, a / b);
    }
}

void BM_recovery_after_edit_1kib(benchmark::State &state) {
    recovery_after_edit(state, "recovery_after_edit_1kib", false);
}
BENCHMARK(BM_recovery_after_edit_1kib)
    ->Name("recovery_after_edit_1kib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

void BM_recovery_after_edit_32mib(benchmark::State &state) {
    recovery_after_edit(state, "recovery_after_edit_32mib", true);
}
BENCHMARK(BM_recovery_after_edit_32mib)
    ->Name("recovery_after_edit_32mib")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

} // namespace
