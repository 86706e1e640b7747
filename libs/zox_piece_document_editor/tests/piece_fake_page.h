#pragma once
// A model of the editor page's side of window.zoxEditor.request: it records
// every script it is given, answers the probe once it "defines" the editor,
// and reports the transactions a test makes on its side since the
// acknowledged revision.
#include "zox_piece_document_editor/document/transaction.h"
#include "zox_piece_document_editor/editor/page_script.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zox_piece_document_editor::testing {

using nlohmann::json;
using Outcome = std::expected<std::string, std::string>;

struct PageModel {
    // Probes answered "false" before the editor is defined.
    int misses = 0;
    int probes = 0;
    std::vector<json> requests;
    // Each append's text, in order.
    std::vector<std::string> appends;
    std::string mounted;
    std::uint64_t revision = 0;
    std::vector<Transaction> unacknowledged;
    std::vector<std::uint64_t> actions;
    // A test's own answer to a request; none answers as the page does.
    std::function<std::optional<Outcome>(const json &request)> answer_instead;
    // The time of each probe, from the clock the test gives.
    std::function<std::uint64_t()> clock;
    std::vector<std::uint64_t> probe_times;

    // One change on the page's side: a transaction of its own revision.
    void edit(std::vector<Edit> edits) { unacknowledged.push_back({++revision, std::move(edits)}); }

    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto &r : requests)
            out.push_back(r.value("op", "?"));
        return out;
    }

    json report() const {
        json transactions = json::array();
        for (const auto &t : unacknowledged)
            transactions.push_back(t);
        return json{
            {"revision", revision}, {"line", 1},        {"column", 1},      {"lines", 1},
            {"cursors", 1},         {"canUndo", false}, {"canRedo", false}, {"transactions", transactions},
            {"actions", actions}};
    }

    Outcome answer(const std::string &source) {
        if (source == "Boolean(window.zoxEditor)") {
            ++probes;
            if (clock)
                probe_times.push_back(clock());
            return probes > misses ? "true" : "false";
        }
        const std::string head = "window.zoxEditor.request(";
        if (!source.starts_with(head) || !source.ends_with(")"))
            return std::unexpected(std::string("ReferenceError: unexpected script"));
        const json request = json::parse(source.substr(head.size(), source.size() - head.size() - 1));
        requests.push_back(request);
        if (answer_instead)
            if (auto own = answer_instead(request))
                return *own;
        const std::string op = request.value("op", "");
        if (op == "begin") {
            revision = request["revision"].get<std::uint64_t>();
            appends.clear();
            return "null";
        }
        if (op == "append") {
            appends.push_back(request["text"].get<std::string>());
            return "null";
        }
        if (op == "mount" || op == "read") {
            if (op == "mount")
                for (const auto &a : appends)
                    mounted += a;
            const std::uint64_t ack = request["ack"].get<std::uint64_t>();
            std::erase_if(unacknowledged, [&](const Transaction &t) { return t.revision <= ack; });
            std::string text = report().dump();
            actions.clear();
            return text;
        }
        return std::unexpected(std::string("Error: unknown op"));
    }
};

// The model as the task's page.
class FakeScript final : public PageScript {
public:
    explicit FakeScript(std::shared_ptr<PageModel> model) : model_(std::move(model)) {}
    zox_async::Async<Outcome> eval(std::string source) override { co_return model_->answer(source); }

private:
    std::shared_ptr<PageModel> model_;
};

} // namespace zox_piece_document_editor::testing
