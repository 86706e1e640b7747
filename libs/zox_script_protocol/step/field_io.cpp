#include "zox_script_protocol/step/field_io.h"

namespace zox_script_protocol::field_io {

namespace {

template <class T> Fault read_unsigned(const JsonValue &v, T &out, std::string_view name) {
    if (v.kind == JsonValue::Kind::Unsigned) {
        if (v.unsigned_value > std::numeric_limits<T>::max())
            return invalid_value(v, name);
        out = static_cast<T>(v.unsigned_value);
        return {};
    }
    if (v.kind == JsonValue::Kind::Negative)
        return invalid_value(v, name);
    return invalid_type(v, name);
}

// An enumeration by name: a string, or a map of one member whose key is the
// name and whose value is null or an empty map.
template <class E>
Fault read_enum(const JsonValue &v, E &out, std::optional<E> (*named)(std::string_view),
                std::string_view choices) {
    const std::string *name = nullptr;
    const JsonValue *content = nullptr;
    if (v.is_string()) {
        name = &v.text;
    } else if (v.is_object()) {
        if (v.members.size() != 1)
            return std::unexpected(TextFault{"invalid value: map, expected map with a single key"});
        name = &v.members[0].key;
        content = &v.members[0].value;
    } else {
        return invalid_type(v, "string or map");
    }
    auto e = named(*name);
    if (!e)
        return std::unexpected(
            TextFault{"unknown variant `" + *name + "`, expected " + std::string(choices)});
    if (content && !content->is_null() && !(content->is_object() && content->members.empty()))
        return invalid_type(*content, "unit");
    out = *e;
    return {};
}

} // namespace

Fault read(const JsonValue &v, std::string &out) {
    if (!v.is_string())
        return invalid_type(v, "a string");
    out = v.text;
    return {};
}

Fault read(const JsonValue &v, bool &out) {
    if (v.kind != JsonValue::Kind::Bool)
        return invalid_type(v, "a boolean");
    out = v.boolean;
    return {};
}

Fault read(const JsonValue &v, double &out) {
    if (!v.is_number())
        return invalid_type(v, "f64");
    out = v.number();
    return {};
}

Fault read(const JsonValue &v, std::uint8_t &out) {
    return read_unsigned(v, out, "u8");
}
Fault read(const JsonValue &v, std::uint32_t &out) {
    return read_unsigned(v, out, "u32");
}
Fault read(const JsonValue &v, std::uint64_t &out) {
    return read_unsigned(v, out, "usize");
}

Fault read(const JsonValue &v, std::int64_t &out) {
    if (v.kind == JsonValue::Kind::Negative) {
        out = v.negative_value;
        return {};
    }
    if (v.kind == JsonValue::Kind::Unsigned) {
        if (v.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return invalid_value(v, "i64");
        out = static_cast<std::int64_t>(v.unsigned_value);
        return {};
    }
    return invalid_type(v, "i64");
}

Fault read(const JsonValue &v, Point &out) {
    if (!v.is_array())
        return invalid_type(v, "an array of length 2");
    for (std::size_t i = 0; i < 2; ++i) {
        if (i >= v.items.size())
            return std::unexpected(
                TextFault{"invalid length " + std::to_string(i) + ", expected an array of length 2"});
        ZOX_TRY(read(v.items[i], out[i]));
    }
    if (v.items.size() > 2)
        return too_many(v.items.size(), 2);
    return {};
}

Fault read(const JsonValue &v, std::vector<Point> &out) {
    if (!v.is_array())
        return invalid_type(v, "a sequence");
    out.clear();
    for (auto &item : v.items) {
        Point p{};
        ZOX_TRY(read(item, p));
        out.push_back(p);
    }
    return {};
}

Fault read(const JsonValue &v, std::vector<std::string> &out) {
    if (!v.is_array())
        return invalid_type(v, "a sequence");
    out.clear();
    for (auto &item : v.items) {
        std::string s;
        ZOX_TRY(read(item, s));
        out.push_back(std::move(s));
    }
    return {};
}

Fault read(const JsonValue &v, Args &out) {
    if (!v.is_object())
        return invalid_type(v, "a map");
    out.clear();
    for (auto &m : v.members)
        out[m.key] = to_nlohmann(m.value); // a repeated name keeps its last value
    return {};
}

Fault read(const JsonValue &v, nlohmann::json &out) {
    out = to_nlohmann(v);
    return {};
}

Fault read(const JsonValue &v, memory::MemorySize &out) {
    if (v.kind == JsonValue::Kind::Unsigned) {
        out.bytes = v.unsigned_value;
        return {};
    }
    if (v.is_string()) {
        auto bytes = memory::parse(v.text);
        if (!bytes)
            return std::unexpected(TextFault{
                "memory size must be a non-negative whole byte count within u64, e.g. 500MB, 1G, or 512MiB"});
        out.bytes = *bytes;
        return {};
    }
    return std::unexpected(TextFault{"data did not match any variant of untagged enum Input"});
}

Fault read(const JsonValue &v, ShotPolicy &out) {
    return read_enum(v, out, &shot_policy_named, "one of `never`, `on-failure`, `always`");
}

Fault read(const JsonValue &v, DialogMode &out) {
    return read_enum(v, out, &dialog_mode_named, "`native` or `scripted`");
}

nlohmann::json write(const std::string &v) {
    return v;
}
nlohmann::json write(bool v) {
    return v;
}
nlohmann::json write(double v) {
    return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
}
nlohmann::json write(std::uint8_t v) {
    return static_cast<std::uint64_t>(v);
}
nlohmann::json write(std::uint32_t v) {
    return static_cast<std::uint64_t>(v);
}
nlohmann::json write(std::uint64_t v) {
    return v;
}
nlohmann::json write(std::int64_t v) {
    return v;
}
nlohmann::json write(const Point &v) {
    return nlohmann::json::array({write(v[0]), write(v[1])});
}

nlohmann::json write(const std::vector<Point> &v) {
    auto out = nlohmann::json::array();
    for (auto &p : v)
        out.push_back(write(p));
    return out;
}

nlohmann::json write(const std::vector<std::string> &v) {
    auto out = nlohmann::json::array();
    for (auto &s : v)
        out.push_back(s);
    return out;
}

nlohmann::json write(const Args &v) {
    auto out = nlohmann::json::object();
    for (auto &[k, value] : v)
        out[k] = value;
    return out;
}

nlohmann::json write(const nlohmann::json &v) {
    return v;
}
nlohmann::json write(const memory::MemorySize &v) {
    return v.bytes;
}
nlohmann::json write(ShotPolicy v) {
    return std::string(name_of(v));
}
nlohmann::json write(DialogMode v) {
    return std::string(name_of(v));
}

} // namespace zox_script_protocol::field_io
