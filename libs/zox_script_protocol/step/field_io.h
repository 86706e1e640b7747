#pragma once
// Reading and writing one field value of each kind, and the generic object
// and sequence readers built on an operation's field table.
#include <cmath>
#include <expected>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/json/text_fault.h"
#include "zox_script_protocol/step/field.h"

#include "zox_process/core/try.h"

namespace zox_script_protocol::field_io {

using Fault = std::expected<void, TextFault>;

inline std::unexpected<TextFault> invalid_type(const JsonValue &v, std::string_view expected) {
    return std::unexpected(
        TextFault{"invalid type: " + describe_found(v) + ", expected " + std::string(expected)});
}

inline std::unexpected<TextFault> invalid_value(const JsonValue &v, std::string_view expected) {
    return std::unexpected(
        TextFault{"invalid value: " + describe_found(v) + ", expected " + std::string(expected)});
}

inline std::string element_count(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " element" : " elements");
}

inline std::unexpected<TextFault> too_many(std::size_t given, std::size_t expected) {
    return std::unexpected(TextFault{"invalid length " + std::to_string(given) + ", expected " +
                                     element_count(expected) + " in sequence"});
}

Fault read(const JsonValue &v, std::string &out);
Fault read(const JsonValue &v, bool &out);
Fault read(const JsonValue &v, double &out);
Fault read(const JsonValue &v, std::uint8_t &out);
Fault read(const JsonValue &v, std::uint32_t &out);
Fault read(const JsonValue &v, std::uint64_t &out);
Fault read(const JsonValue &v, std::int64_t &out);
Fault read(const JsonValue &v, Point &out);
Fault read(const JsonValue &v, std::vector<Point> &out);
Fault read(const JsonValue &v, std::vector<std::string> &out);
Fault read(const JsonValue &v, Args &out);
Fault read(const JsonValue &v, nlohmann::json &out);
Fault read(const JsonValue &v, memory::MemorySize &out);
Fault read(const JsonValue &v, ShotPolicy &out);
Fault read(const JsonValue &v, DialogMode &out);

template <class T> Fault read(const JsonValue &v, std::optional<T> &out) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    T inner{};
    ZOX_TRY(read(v, inner));
    out = std::move(inner);
    return {};
}

nlohmann::json write(const std::string &v);
nlohmann::json write(bool v);
nlohmann::json write(double v);
nlohmann::json write(std::uint8_t v);
nlohmann::json write(std::uint32_t v);
nlohmann::json write(std::uint64_t v);
nlohmann::json write(std::int64_t v);
nlohmann::json write(const Point &v);
nlohmann::json write(const std::vector<Point> &v);
nlohmann::json write(const std::vector<std::string> &v);
nlohmann::json write(const Args &v);
nlohmann::json write(const nlohmann::json &v);
nlohmann::json write(const memory::MemorySize &v);
nlohmann::json write(ShotPolicy v);
nlohmann::json write(DialogMode v);

template <class T> nlohmann::json write(const std::optional<T> &v) {
    return v ? write(*v) : nlohmann::json(nullptr);
}

template <class Tuple, class F> constexpr void for_each_field(const Tuple &fields, F &&f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>{}, std::get<I>(fields)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// Object form: members other than "op", in input order.
template <class Op> std::expected<Op, TextFault> read_object(std::span<const JsonMember *const> members) {
    Op op{};
    constexpr auto fields = Op::fields();
    constexpr std::size_t n = std::tuple_size_v<std::remove_cv_t<decltype(fields)>>;
    if constexpr (n > 0) {
        std::array<bool, n> seen{};
        for (const JsonMember *m : members) {
            Fault result;
            bool matched = false;
            for_each_field(fields, [&](auto index, const auto &field) {
                if (matched || m->key != field.name)
                    return;
                matched = true;
                if (seen[index]) {
                    result = std::unexpected(TextFault{"duplicate field `" + std::string(field.name) + "`"});
                    return;
                }
                seen[index] = true;
                result = read(m->value, op.*(field.member));
            });
            ZOX_TRY(std::move(result));
        }
        std::string missing;
        for_each_field(fields, [&](auto index, const auto &field) {
            if (missing.empty() && field.presence == Presence::Required && !seen[index])
                missing = "missing field `" + std::string(field.name) + "`";
        });
        if (!missing.empty())
            return std::unexpected(TextFault{std::move(missing)});
    }
    return op;
}

// Sequence form: the elements in declared order. `what` names the record in
// the short-sequence message ("struct variant Step::Tap", "struct IdEvidence").
template <class Op>
std::expected<Op, TextFault> read_sequence(std::span<const JsonValue> elements, std::string_view what_prefix,
                                           std::string_view what_name) {
    Op op{};
    constexpr auto fields = Op::fields();
    constexpr std::size_t n = std::tuple_size_v<std::remove_cv_t<decltype(fields)>>;
    std::optional<TextFault> fault;
    bool ended = false;
    for_each_field(fields, [&](auto index, const auto &field) {
        if (fault || ended)
            return;
        if (index < elements.size()) {
            if (auto r = read(elements[index], op.*(field.member)); !r)
                fault = std::move(r.error());
        } else if (field.presence == Presence::Required) {
            fault =
                TextFault{"invalid length " + std::to_string(index.value) + ", expected " +
                          std::string(what_prefix) + std::string(what_name) + " with " + element_count(n)};
        } else {
            ended = true;
        }
    });
    if (fault)
        return std::unexpected(std::move(*fault));
    if (elements.size() > n)
        return too_many(elements.size(), n);
    return op;
}

template <class Op> nlohmann::json write_op(const Op &op) {
    nlohmann::json out = nlohmann::json::object();
    out["op"] = std::string(Op::kOp);
    for_each_field(Op::fields(), [&](auto, const auto &field) {
        const auto &v = op.*(field.member);
        if (field.presence == Presence::OmittedWhenDefault && v == std::remove_cvref_t<decltype(v)>{})
            return;
        out[std::string(field.name)] = write(v);
    });
    return out;
}

// A plain record: an object, or an array in declared order.
template <class T> std::expected<T, TextFault> read_struct(const JsonValue &v, std::string_view name) {
    if (v.is_object()) {
        std::vector<const JsonMember *> members;
        for (auto &m : v.members)
            members.push_back(&m);
        return read_object<T>(members);
    }
    if (v.is_array())
        return read_sequence<T>(v.items, "struct ", name);
    return invalid_type(v, "struct " + std::string(name));
}

} // namespace zox_script_protocol::field_io
