#pragma once
// A C++ model of the page side of the channel for tests: it answers every
// evaluation the way the injected script does.
#include "zox_piece_webview/channel/protocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zox_piece_webview::testing {

using json = nlohmann::json;
inline const std::string kUnitSeparator(1, '\x1f');

// The page side: its own queue, its calls' replies and the native calls it served.
struct FakePage {
    std::string href = "file:///site/index.html";
    std::optional<std::uint64_t> generation;
    std::deque<std::string> out;
    std::vector<json> received; // packets the native side sent
    std::function<json(const std::string &, const json &)> onrequest = [](auto &, auto &v) { return v; };
    bool answer_calls = true;
    bool wants_signal = false;
    std::uint64_t serial = 0;
    // The answer to a script the channel did not guard (the application's own evaluations).
    std::string unguarded =
        "0" + std::string(1, '\x1f') + "SyntaxError" + std::string(1, '\x1f') + "unguarded";

    // `argument`: the text the evaluation hands the script, as the engine would.
    std::string answer(const std::string &text, const std::optional<std::string> &argument = std::nullopt) {
        const std::string head = "(/*zox-channel*/(function(){const prefix=";
        if (!text.starts_with(head))
            return unguarded;
        const auto end = text.find(",href=this.location.href;");
        const std::string prefix =
            json::parse(text.substr(head.size(), end - head.size())).get<std::string>();
        if (!href.starts_with(prefix))
            return "1" + kUnitSeparator + "null";
        const std::string open = "return (function(){var v;try{v=(\n";
        const auto from = text.find(open) + open.size();
        const std::string expr = text.substr(from, text.find("\n);}catch", from) - from);
        if (expr.starts_with("((generation, menu, name) =>")) {
            const auto args = expr.rfind(")(");
            generation = std::stoull(expr.substr(args + 2));
            out.clear();
            return "1" + kUnitSeparator + "true";
        }
        const std::string pull = "window.zoxChannel.exchange(";
        if (!expr.starts_with(pull))
            return "0" + kUnitSeparator + "Error" + kUnitSeparator + "unknown";
        const auto comma = expr.find(',', pull.size());
        const std::uint64_t epoch = std::stoull(expr.substr(pull.size(), comma - pull.size()));
        // The packet: the argument the pull reads, or a string written into its text.
        const std::string arg = expr.substr(comma + 1, expr.size() - comma - 2);
        if (arg == "argument" && !argument)
            return "0" + kUnitSeparator + "ReferenceError" + kUnitSeparator + "argument is not defined";
        const std::string packet = arg == "argument" ? *argument
                                   : arg == "null"   ? ""
                                                     : json::parse(arg).get<std::string>();
        if (!generation || epoch != *generation)
            return "1" + kUnitSeparator + "null";
        if (!packet.empty())
            receive(json::parse(packet));
        if (out.empty())
            return "1" + kUnitSeparator + "{}";
        std::string next = out.front();
        out.pop_front();
        // Like the page script: signal again while more remain.
        wants_signal = !out.empty();
        return "1" + kUnitSeparator + next;
    }
    void receive(const json &packet) {
        received.push_back(packet);
        if (packet["kind"] == "call" && answer_calls)
            out.push_back(json{{"kind", "reply"},
                               {"id", packet["id"]},
                               {"value", onrequest(packet["method"], packet["value"])}}
                              .dump());
    }
    std::uint64_t call(std::string method, json value) {
        const std::uint64_t id = ++serial;
        out.push_back(json{{"kind", "call"}, {"id", id}, {"method", method}, {"value", value}}.dump());
        return id;
    }
    std::vector<json> replies_to(std::uint64_t id) const {
        std::vector<json> r;
        for (const auto &p : received)
            if (p["kind"] == "reply" && p["id"] == id)
                r.push_back(p);
        return r;
    }
};

} // namespace zox_piece_webview::testing
