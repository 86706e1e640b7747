#include "platform/foundation/user_defaults.h"

#include "platform/foundation/detail/atomic_file.h"
#include "zox_process/log/log.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

namespace platform::foundation {

namespace {

constexpr const char *kLogTarget = "platform::foundation";

using Json = nlohmann::json;

bool is_utf8(std::string_view text) {
    // The JSON writer is the judge of what it can store.
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error &) {
        return false;
    }
}

std::optional<DefaultsValue> to_value(const Json &json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return DefaultsValue{json.get<bool>()};
    case Json::value_t::number_integer:
        return DefaultsValue{json.get<std::int64_t>()};
    case Json::value_t::number_unsigned: {
        auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return DefaultsValue{static_cast<std::int64_t>(u)};
    }
    case Json::value_t::number_float:
        return DefaultsValue{json.get<double>()};
    case Json::value_t::string:
        return DefaultsValue{json.get<std::string>()};
    default:
        return std::nullopt;
    }
}

} // namespace

class UserDefaults::Impl {
public:
    explicit Impl(std::filesystem::path file) : file_(std::move(file)) {}

    // Runs f on the values, loading them first if this is the first use.
    template <class F> decltype(auto) with_values(F &&f) {
        std::lock_guard lock(mutex_);
        load_once();
        return std::forward<F>(f)(values_);
    }

    void mark_dirty() { dirty_ = true; } // called inside with_values

    bool synchronize() {
        std::lock_guard lock(mutex_);
        load_once();
        if (file_.empty())
            return false;
        if (blocked_) {
            ZOX_LOG_AT(zox_process::log::Level::Warn, kLogTarget,
                       "user defaults: not writing `" + file_.string() +
                           "`: the unreadable file there could not be moved aside");
            return false;
        }
        if (!dirty_)
            return true;
        std::string text;
        try {
            text = values_.dump(4) + "\n";
        } catch (const Json::exception &e) {
            ZOX_LOG_AT(zox_process::log::Level::Warn, kLogTarget,
                       "user defaults: cannot encode `" + file_.string() + "`: " + e.what());
            return false;
        }
        auto written = detail::replace_file(file_, text);
        if (!written) {
            ZOX_LOG_AT(zox_process::log::Level::Warn, kLogTarget,
                       "user defaults: cannot write `" + file_.string() + "` (" + written.error().describe() +
                           ")");
            return false;
        }
        dirty_ = false;
        return true;
    }

    const std::filesystem::path &file() const { return file_; }

private:
    void load_once() {
        if (loaded_)
            return;
        loaded_ = true;
        values_ = Json::object();
        if (file_.empty())
            return;
        auto contents = detail::read_file(file_);
        if (!contents) {
            keep_aside("cannot be read (" + contents.error().describe() + ")");
            return;
        }
        if (!*contents)
            return; // no file yet
        Json parsed = Json::parse(**contents, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            keep_aside(parsed.is_discarded() ? "is not valid JSON" : "does not hold a JSON object");
            return;
        }
        values_ = std::move(parsed);
    }

    // A file we cannot use is never written over: it may be the only copy of
    // the user's settings.
    void keep_aside(const std::string &why) {
        auto aside = detail::move_aside(file_, "corrupt");
        if (aside) {
            zox_process::log::warn(kLogTarget, "user defaults: `" + file_.string() + "` " + why +
                                                   "; kept it as `" + aside->string() +
                                                   "` and started empty");
        } else {
            blocked_ = true;
            zox_process::log::warn(kLogTarget, "user defaults: `" + file_.string() + "` " + why +
                                                   " and cannot be moved aside (" + aside.error().describe() +
                                                   "); changes will not be written");
        }
    }

    const std::filesystem::path file_;
    std::mutex mutex_;
    Json values_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool blocked_ = false;
};

UserDefaults::UserDefaults(std::filesystem::path file) : impl_(std::make_unique<Impl>(std::move(file))) {}
UserDefaults::~UserDefaults() = default;

const std::filesystem::path &UserDefaults::file() const {
    return impl_->file();
}

std::optional<DefaultsValue> UserDefaults::object_for_key(std::string_view key) const {
    return impl_->with_values([&](const Json &values) -> std::optional<DefaultsValue> {
        auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return to_value(*it);
    });
}

namespace {

template <class T> std::optional<T> only(std::optional<DefaultsValue> value) {
    if (!value)
        return std::nullopt;
    if (auto *v = std::get_if<T>(&*value))
        return std::move(*v);
    return std::nullopt;
}

} // namespace

std::optional<std::string> UserDefaults::string_for_key(std::string_view key) const {
    return only<std::string>(object_for_key(key));
}
std::optional<bool> UserDefaults::bool_for_key(std::string_view key) const {
    return only<bool>(object_for_key(key));
}
std::optional<std::int64_t> UserDefaults::integer_for_key(std::string_view key) const {
    return only<std::int64_t>(object_for_key(key));
}
std::optional<double> UserDefaults::double_for_key(std::string_view key) const {
    return only<double>(object_for_key(key));
}

std::expected<void, SetObjectError> UserDefaults::set_object(std::string_view key, DefaultsValue value) {
    if (!is_utf8(key))
        return std::unexpected(SetObjectError::KeyNotUtf8);
    Json json;
    if (auto *text = std::get_if<std::string>(&value)) {
        if (!is_utf8(*text))
            return std::unexpected(SetObjectError::TextNotUtf8);
        json = std::move(*text);
    } else if (auto *d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d))
            return std::unexpected(SetObjectError::NotFinite);
        json = *d;
    } else if (auto *i = std::get_if<std::int64_t>(&value)) {
        json = *i;
    } else {
        json = std::get<bool>(value);
    }
    impl_->with_values([&](Json &values) {
        values[std::string(key)] = std::move(json);
        impl_->mark_dirty();
    });
    return {};
}

void UserDefaults::remove_object(std::string_view key) {
    impl_->with_values([&](Json &values) {
        if (values.erase(std::string(key)) > 0)
            impl_->mark_dirty();
    });
}

bool UserDefaults::synchronize() {
    return impl_->synchronize();
}

} // namespace platform::foundation
