/*
 * Splits a script at semicolons and runs its commands in order. A shot command writes a snapshot
 * to disk; the others look up a node, then queue events for it or hand text to the app module. An
 * unknown id or a failed shot is logged as a warning and the script goes on, while an unknown verb
 * or a missing argument passes silently.
 */
#include "zox_core/autodrive/autodrive.h"

#include "zox_core/app/app.h"
#include "zox_core/events/event_pump.h"

#include "zox_process/log/log.h"
#include "zox_process/text/debug_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <expected>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zox_core {

namespace {

using zox_spec::Event;
using zox_spec::GesturePhase;

constexpr std::string_view kTarget = "zox_core";

void warn(const std::string &message) {
    ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget, message);
}

// A leading "+" is allowed once; from_chars takes the rest, which it must use up.
std::string_view without_plus(std::string_view text) {
    // from_chars takes a minus but no plus, so one plus is cut here. "+5" becomes "5", while
    // "+-5", "++5" and a lone "+" stay whole and then fail to parse.
    if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-')
        return text.substr(1);
    return text;
}

// Loops until every byte is handed over, since write may take only part of them in one call.
std::expected<void, std::string> write_file(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    auto failure = [] { return std::unexpected(std::system_category().message(errno)); };
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure();
    const std::uint8_t *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero return sets no errno, so EIO is put there; the message would otherwise
            // describe some older error.
            if (n == 0)
                errno = EIO;
            // The message is taken before close, which may change errno.
            auto error = failure();
            ::close(fd);
            return error;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // close can still report a delayed write error, so its result counts too.
    if (::close(fd) != 0)
        return failure();
    return {};
}

void take_shot(const std::string &path) {
    std::expected<std::vector<std::uint8_t>, std::string> png = app::snapshot();
    if (!png) {
        warn("zox autodrive: snapshot failed: " + png.error());
        return;
    }
    // A failed write must not pass for a screenshot taken.
    if (std::expected<void, std::string> written = write_file(path, *png); !written)
        warn("zox autodrive: could not write snapshot to " + zox_process::text::debug_quoted(path) + ": " +
             written.error());
}

// The centre relative to the frame's own corner: the origin is left out, so a frame of 80 by 20
// gives (40, 10) wherever it lies.
zox_geometry::Point centre_of(const zox_geometry::Rect &frame) {
    return {frame.width / 2, frame.height / 2};
}

// Both halves must parse or the drag is zero: "10:-4" gives (10, -4), while "10" and "10:x" give
// (0, 0).
zox_geometry::Point drag_of(std::optional<std::string_view> argument) {
    if (argument) {
        std::size_t colon = argument->find(':');
        if (colon != std::string_view::npos) {
            std::optional<double> dx = parse_script_number(argument->substr(0, colon));
            std::optional<double> dy = parse_script_number(argument->substr(colon + 1));
            if (dx && dy)
                return {*dx, *dy};
        }
    }
    return {0, 0};
}

void run_command(std::string_view command) {
    // Handled before the split at colons, so the path may hold colons; a semicolon would already
    // have ended the command.
    if (command.starts_with("shot:")) {
        take_shot(std::string(command.substr(5)));
        return;
    }
    std::string_view id = command;
    std::optional<std::string_view> verb, argument;
    // Only the first two colons split, so the argument may contain more: "name:text:a:b" gives id
    // "name", verb "text" and argument "a:b".
    if (std::size_t first = command.find(':'); first != std::string_view::npos) {
        id = command.substr(0, first);
        std::string_view after = command.substr(first + 1);
        verb = after;
        if (std::size_t second = after.find(':'); second != std::string_view::npos) {
            verb = after.substr(0, second);
            argument = after.substr(second + 1);
        }
    }
    std::optional<RNode> node = app::node_for_id(command);
    if (!node) {
        warn("zox autodrive: id " + zox_process::text::debug_quoted(id) + " not found");
        return;
    }
    // A bare id sends nothing; it only checks that the element exists.
    if (!verb)
        return;
    zox_spec::NodeId target = node->node_id();
    if (*verb == "tap") {
        if (std::optional<zox_geometry::Rect> frame = app::frame_of(*node))
            enqueue_event(target, Event::TapAt{centre_of(*frame)});
    } else if (*verb == "press") {
        enqueue_event(target, Event::Tap{});
    } else if (*verb == "drag") {
        std::optional<zox_geometry::Rect> frame = app::frame_of(*node);
        if (!frame)
            return;
        zox_geometry::Point c = centre_of(*frame);
        zox_geometry::Point d = drag_of(argument);
        zox_geometry::Point moved{c.x + d.x, c.y + d.y};
        // With the centre at (40, 10) and a drag of "10:-4", the gesture begins at (40, 10) with
        // no translation, then changes and ends at (50, 6) with translation (10, -4).
        enqueue_event(target, Event::Drag{c, {0, 0}, GesturePhase::Began});
        enqueue_event(target, Event::Drag{moved, d, GesturePhase::Changed});
        enqueue_event(target, Event::Drag{moved, d, GesturePhase::Ended});
    } else if (!argument) {
        return; // the verbs below need their argument
    } else if (*verb == "text") {
        app::synthesize_text(*node, *argument);
    } else if (*verb == "value") {
        enqueue_event(target, Event::ValueChanging{parse_script_number(*argument).value_or(0)});
    } else if (*verb == "toggle") {
        enqueue_event(target, Event::Toggle{*argument == "true"});
    } else if (*verb == "select") {
        // Text that is no integer selects -1, just as a bad number for "value" counts as 0.
        enqueue_event(target, Event::Select{parse_script_integer(*argument).value_or(-1)});
    }
}

} // namespace

std::optional<double> parse_script_number(std::string_view text) {
    text = without_plus(text);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text such as "12px"; the finite test refuses "inf" and "nan",
    // which from_chars accepts.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parse_script_integer(std::string_view text) {
    text = without_plus(text);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number outside the 64-bit range sets the error and gives none rather than a wrapped value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void autodrive(std::string_view script) {
    while (!script.empty()) {
        std::size_t semicolon = script.find(';');
        std::string_view command = script.substr(0, semicolon);
        // Without a semicolon the command is the whole rest and the script becomes empty, which
        // ends the loop. In "a;;b;" only a and b run.
        script = semicolon == std::string_view::npos ? std::string_view() : script.substr(semicolon + 1);
        if (!command.empty())
            run_command(command);
    }
}

} // namespace zox_core
