#pragma once
// Per-bundle store of expensive locale objects (formatters, plural rules),
// built on first use and kept with the bundle.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace zox_localization::fluent {

class Memoizer {
public:
    explicit Memoizer(std::string locale) : locale_(std::move(locale)) {}

    // The bundle's locale, written as a language identifier.
    const std::string &locale() const { return locale_; }

    template <class T> T *find(const std::string &key) {
        auto it = entries_.find({std::type_index(typeid(T)), key});
        return it == entries_.end() ? nullptr : static_cast<T *>(it->second.get());
    }

    template <class T> T &insert(const std::string &key, T value) {
        auto holder = std::make_shared<T>(std::move(value));
        T &ref = *holder;
        entries_[{std::type_index(typeid(T)), key}] = std::move(holder);
        return ref;
    }

private:
    std::string locale_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> entries_;
};

} // namespace zox_localization::fluent
