#include "platform/foundation/detail/salvage.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::foundation::detail {

namespace {

using Json = nlohmann::json;

// SAX events into the members of the top-level object. Values below it are
// built on a stack (the parser itself does not recurse, nor does this).
class Members {
public:
    Json members = Json::object();

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const std::string &) { return put(value); }
    bool string(std::string &value) { return put(std::move(value)); }
    bool binary(Json::binary_t &) { return false; } // never in JSON text

    bool start_object(std::size_t) {
        if (!top_) {
            top_ = true;
            return true;
        }
        open_.push_back({Json::object(), {}});
        return true;
    }
    bool start_array(std::size_t) {
        if (!top_)
            return false; // not an object: nothing is a member
        open_.push_back({Json::array(), {}});
        return true;
    }
    bool key(std::string &key) {
        if (!open_.empty()) {
            open_.back().key = std::move(key);
            return true;
        }
        commit(); // a comma came after the last member's value
        key_ = std::move(key);
        return true;
    }
    bool end_object() {
        if (open_.empty()) {
            commit();
            return false; // the object is whole; what follows is not ours
        }
        return close();
    }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    struct Open {
        Json value;
        std::string key; // objects: the key of the value that comes next
    };

    bool put(Json value) {
        if (!top_)
            return false;
        if (open_.empty()) {
            pending_ = std::move(value); // whole only once the next token is read
            return true;
        }
        Open &in = open_.back();
        if (in.value.is_array())
            in.value.push_back(std::move(value));
        else
            in.value[in.key] = std::move(value);
        return true;
    }
    bool close() {
        Json done = std::move(open_.back().value);
        open_.pop_back();
        return put(std::move(done));
    }
    void commit() {
        if (pending_)
            members[key_] = std::move(*pending_);
        pending_.reset();
    }

    bool top_ = false;
    std::vector<Open> open_;
    std::string key_;
    std::optional<Json> pending_;
};

} // namespace

nlohmann::json whole_leading_members(std::string_view text) {
    Members sax;
    (void)Json::sax_parse(text.begin(), text.end(), &sax, Json::input_format_t::json, /*strict=*/false);
    return std::move(sax.members);
}

} // namespace platform::foundation::detail
