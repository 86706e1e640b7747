#pragma once
// The backend's renderers by node kind, built once when the toolkit is created.
#include "zox_spec/render/renderer.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zox_spec {

namespace detail {
// Logs the duplicate warning (only when warnings are enabled).
void warn_duplicate_renderer(std::string_view kind);
} // namespace detail

template <class Toolkit> class Registry {
public:
    using Constructor = Renderer<Toolkit> (*)();

    // Calls each constructor once, in order, and registers what it returns.
    static Registry from_constructors(std::span<const Constructor> constructors) {
        Registry registry;
        for (Constructor make : constructors)
            registry.register_(make());
        return registry;
    }

    // A later registration for the same kind replaces the earlier one, with a warning.
    void register_(Renderer<Toolkit> renderer) {
        auto [it, inserted] = renderers_.try_emplace(renderer.kind, renderer);
        if (!inserted) {
            it->second = renderer;
            detail::warn_duplicate_renderer(renderer.kind);
        }
    }

    const Renderer<Toolkit> *get(std::string_view kind) const {
        auto it = renderers_.find(std::string(kind));
        return it == renderers_.end() ? nullptr : &it->second;
    }

    std::size_t size() const { return renderers_.size(); }

private:
    std::unordered_map<std::string, Renderer<Toolkit>> renderers_;
};

} // namespace zox_spec
