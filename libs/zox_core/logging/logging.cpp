/*
 * Formats log records into single lines and hands each to the installed sink or writes it to
 * standard error. init_logging sets the maximum level and offers a ZoxLogger to the facade; that
 * logger reads the sink cell in the process-wide State for each record it lets through, so a sink
 * set later still takes effect. Lines are put together in a RecordBuffer first, so that one
 * normally leaves in a single write.
 */
#include "zox_core/logging/logging.h"

#include "zox_spec/services/environment/environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <utility>

namespace zox_core {

using zox_process::log::Level;

namespace {

struct State {
    LogSinkCell sink;
    std::atomic<bool> level_chosen{false};
};

State &state() {
    // Leaked on purpose: records may be written from at-exit hooks.
    static State *s = new State;
    return *s;
}

// Each name is five bytes long; log() cuts the line there to colour just the name.
std::string_view padded_name(Level level) {
    switch (level) {
    case Level::Error:
        return "ERROR";
    case Level::Warn:
        return "WARN ";
    case Level::Info:
        return "INFO ";
    case Level::Debug:
        return "DEBUG";
    case Level::Trace:
        return "TRACE";
    case Level::Off:
        break;
    }
    return "OFF  ";
}

std::string_view colour_of(Level level) {
    switch (level) {
    case Level::Error:
        return "\x1b[31m";
    case Level::Warn:
        return "\x1b[33m";
    case Level::Info:
        return "\x1b[32m";
    case Level::Debug:
        return "\x1b[34m";
    case Level::Trace:
        return "\x1b[36m";
    case Level::Off:
        break;
    }
    return "";
}

constexpr std::string_view kColourEnd = "\x1b[0m";

// A record's bytes, on the stack unless the line is long.
class RecordBuffer {
public:
    void append(std::string_view text) {
        // A text is never split: with 500 bytes held, 12 more still fit the 512, but 20 more move
        // the 500 to the heap and follow them there. After that size_ stands still and the heap
        // string holds the whole record.
        if (!spilled_ && size_ + text.size() <= sizeof(inline_)) {
            std::memcpy(inline_ + size_, text.data(), text.size());
            size_ += text.size();
            return;
        }
        if (!spilled_) {
            spilled_ = true;
            heap_.assign(inline_, size_);
        }
        heap_.append(text);
    }
    std::string_view view() const {
        return spilled_ ? std::string_view(heap_) : std::string_view(inline_, size_);
    }

private:
    char inline_[512];
    std::size_t size_ = 0;
    bool spilled_ = false;
    std::string heap_;
};

void append_line(RecordBuffer &out, Level level, std::string_view target, std::string_view message) {
    out.append(padded_name(level));
    out.append(" ");
    out.append(target);
    out.append(": ");
    out.append(message);
}

// One write(2) for the whole record unless the kernel takes less; write errors are ignored.
void write_all(int fd, std::string_view bytes) {
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A write interrupted by a signal is tried again; any other error drops what is left
            // of the record.
            if (errno == EINTR)
                continue;
            return;
        }
        if (n == 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Folds just the first argument, so the second must already be lower case, as the names in
// parse_level_filter are.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

bool LogSinkCell::set(LogSink sink) {
    LogSink expected = nullptr;
    // The exchange succeeds only while the cell is null, so the first sink wins even among racing
    // threads. A null sink is refused and leaves the cell open.
    return sink != nullptr && sink_.compare_exchange_strong(expected, sink, std::memory_order_acq_rel);
}

std::optional<Level> parse_level_filter(std::string_view text) {
    static constexpr std::pair<std::string_view, Level> names[] = {
        {"off", Level::Off},   {"error", Level::Error}, {"warn", Level::Warn},
        {"info", Level::Info}, {"debug", Level::Debug}, {"trace", Level::Trace},
    };
    for (const auto &[name, level] : names)
        if (ascii_equal_ignoring_case(text, name))
            return level;
    return std::nullopt;
}

void init_logging() {
    State &s = state();
    std::optional<Level> chosen;
    if (std::optional<std::string> text = zox_spec::env_text("ZOX_LOG"))
        chosen = parse_level_filter(*text);
    // A level from ZOX_LOG wins over one set before. An unknown name counts as no choice, and then
    // Info applies only if no level was chosen yet; the exchange tests and marks that in one step.
    if (chosen) {
        zox_process::log::set_max_level(*chosen);
        s.level_chosen.store(true);
    } else if (!s.level_chosen.exchange(true)) {
        zox_process::log::set_max_level(Level::Info);
    }
    (void)zox_process::log::set_logger(std::make_unique<ZoxLogger>()); // a host's logger stays
}

void set_log_level(Level filter) {
    zox_process::log::set_max_level(filter);
    state().level_chosen.store(true);
}

void set_log_sink(LogSink sink) {
    (void)state().sink.set(sink);
}

void forget_log_level_choice_for_test() {
    state().level_chosen.store(false);
}

std::string format_log_line(Level level, std::string_view target, std::string_view message) {
    RecordBuffer out;
    append_line(out, level, target, message);
    return std::string(out.view());
}

bool log_colour_wanted() {
    auto var = [](const char *name) -> std::optional<std::string_view> {
        const char *value = std::getenv(name);
        return value ? std::optional<std::string_view>(value) : std::nullopt;
    };
    if (auto no_color = var("NO_COLOR"); no_color && !no_color->empty())
        return false;
    // Decides alone once set: "0" turns colour off even on a terminal, and any other value turns
    // it on even into a file.
    if (auto force = var("CLICOLOR_FORCE"))
        return *force != "0";
    if (!::isatty(STDERR_FILENO))
        return false;
    std::optional<std::string_view> clicolor = var("CLICOLOR");
    if (clicolor == "0")
        return false;
    if (auto term = var("TERM"))
        return *term != "dumb";
    return clicolor.has_value();
}

ZoxLogger::ZoxLogger() : sink_(&state().sink) {}

bool ZoxLogger::enabled(Level level) const {
    // Off is refused by itself; the comparison relies on the Level numbers growing with verbosity.
    return level != Level::Off &&
           static_cast<std::uint8_t>(level) <= static_cast<std::uint8_t>(zox_process::log::max_level());
}

void ZoxLogger::log(const zox_process::log::Record &record) const {
    if (!enabled(record.level))
        return;
    RecordBuffer line;
    append_line(line, record.level, record.target, record.message);
    // The sink gets a view of a local buffer, so the text is valid only during the call.
    if (LogSink sink = sink_->get()) {
        sink(record.level, line.view());
        return;
    }
    if (!log_colour_wanted()) {
        line.append("\n");
        write_all(STDERR_FILENO, line.view());
        return;
    }
    std::string_view text = line.view();
    // The level name is ASCII, so the cut after five bytes always falls between characters.
    std::size_t cut =
        text.size() < 5 || (text.size() > 5 && (static_cast<unsigned char>(text[5]) & 0xC0) == 0x80)
            ? text.size()
            : 5;
    // For a Warn record with target net, the coloured part is "WARN "; the rest, " net: ", the
    // message and the line end, follows uncoloured. A second buffer joins it all for one write_all
    // call.
    RecordBuffer out;
    out.append(colour_of(record.level));
    out.append(text.substr(0, cut));
    out.append(kColourEnd);
    out.append(text.substr(cut));
    out.append("\n");
    write_all(STDERR_FILENO, out.view());
}

} // namespace zox_core
