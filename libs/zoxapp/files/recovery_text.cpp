#include "zoxapp/files/recovery_text.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace zoxapp::files {

namespace {

using Json = nlohmann::json;

bool is_record(const Json &value) {
    if (!value.is_object())
        return false;
    auto name = value.find("name");
    auto text = value.find("text");
    return name != value.end() && name->is_string() && text != value.end() && text->is_string();
}

// Whether the page reads it whole: its JSON.parse takes a NUL for no end of
// input, so a text with one does not read there even where it reads here.
bool reads_whole(std::string_view stored, std::size_t &documents) {
    if (stored.find('\0') != std::string_view::npos)
        return false;
    const Json parsed = Json::parse(stored, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return false;
    auto list = parsed.find("documents");
    if (list == parsed.end() || !list->is_array())
        return false;
    for (const auto &record : *list)
        if (!is_record(record))
            return false;
    documents = list->size();
    return true;
}

// SAX events into the records of the top-level "documents" array that close
// before the text breaks off; a record is built only from values that closed.
class Records {
public:
    Json records = Json::array();

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const std::string &) { return put(value); }
    bool string(std::string &value) { return put(std::move(value)); }
    bool binary(Json::binary_t &) { return false; }

    bool start_object(std::size_t) {
        ++depth_;
        if (building())
            open_.push_back({Json::object(), {}});
        return true;
    }
    bool start_array(std::size_t) {
        ++depth_;
        if (depth_ == 1)
            return false; // no documents in it
        if (depth_ == 2 && top_key_ == "documents")
            in_documents_ = true;
        else if (building())
            open_.push_back({Json::array(), {}});
        return true;
    }
    bool key(std::string &key) {
        if (depth_ == 1)
            top_key_ = std::move(key);
        else if (building())
            open_.back().key = std::move(key);
        return true;
    }
    bool end_object() {
        if (depth_ == 1)
            return false; // the whole text is read
        if (building())
            close();
        --depth_;
        return true;
    }
    bool end_array() {
        if (depth_ == 2 && in_documents_)
            in_documents_ = false;
        else if (building())
            close();
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    struct Open {
        Json value;
        std::string key;
    };

    // Inside a record of the documents array.
    bool building() const { return in_documents_ && depth_ >= 3; }

    bool put(Json value) {
        if (depth_ == 0)
            return false; // not an object
        if (!building() || open_.empty())
            return true; // not part of a record
        Open &in = open_.back();
        if (in.value.is_array())
            in.value.push_back(std::move(value));
        else
            in.value[in.key] = std::move(value);
        return true;
    }
    void close() {
        Json done = std::move(open_.back().value);
        open_.pop_back();
        if (!open_.empty()) {
            Open &in = open_.back();
            if (in.value.is_array())
                in.value.push_back(std::move(done));
            else
                in.value[in.key] = std::move(done);
        } else if (is_record(done)) {
            records.push_back(std::move(done));
        }
    }

    int depth_ = 0;
    bool in_documents_ = false;
    std::string top_key_;
    std::vector<Open> open_;
};

} // namespace

RecoveryText readable_recovery(std::string_view stored) {
    std::size_t documents = 0;
    if (reads_whole(stored, documents))
        return {std::string(stored), documents, false};
    Records sax;
    (void)Json::sax_parse(stored.begin(), stored.end(), &sax, Json::input_format_t::json, /*strict=*/false);
    if (sax.records.empty())
        return {{}, 0, true};
    const std::size_t kept = sax.records.size();
    return {Json{{"documents", std::move(sax.records)}}.dump(-1, ' ', false, Json::error_handler_t::replace),
            kept, true};
}

} // namespace zoxapp::files
