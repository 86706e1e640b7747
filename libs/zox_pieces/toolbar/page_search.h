#pragma once
// A page's search field in its window's toolbar ("zox::search"), kept in step
// with the page's search text in both directions and withdrawn with the page.
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_core/ids/declared_ids.h"
#include "zox_core/toolbar/toolbar.h"

#include "zox_spec/toolbar/toolbar_item.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/effect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_pieces::toolbar {

inline constexpr std::string_view kSearchItemId = zox_core::element_id::kSearch.name;

using Suggest = std::shared_ptr<const std::function<std::vector<std::string>(const std::string &)>>;
using Submit = std::shared_ptr<const std::function<void(const std::string &)>>;

struct PageSearch {
    std::optional<Reactive<bool>> visible; // absent: always shown
    std::vector<TextSource> scopes;        // kept with the description; not shown here
    std::optional<TextSource> prompt;
    zox_reactive::AnyBinding<std::string> text;
    Suggest suggestions;
    Submit on_submit;
};

// Contributes the field to the toolbar of the page being built; everything it
// registers belongs to the current scope (nothing when that scope has ended).
void install_page_search(PageSearch search);

enum class SearchPlacement : std::uint8_t { Automatic = 0, Toolbar = 1, Inline = 2 };

struct LoweredSearch {
    std::string text;
    std::string prompt;
    std::vector<std::string> scopes;
    std::vector<std::string> suggestions;
    std::size_t selected_scope = 0;
    std::uint8_t first_flag = 0;
    std::uint8_t second_flag = 0;
    std::uint8_t placement = 1; // 1 toolbar, 2 in the page
};

struct SearchSpec {
    std::vector<std::string> scopes;
    std::optional<TextSource> prompt;
    zox_reactive::AnyBinding<std::string> text;
    std::optional<zox_reactive::AnyBinding<std::size_t>> selected_scope;
    Suggest suggestions;
    Submit on_submit;
    std::uint8_t first_flag = 0;
    std::uint8_t second_flag = 0;
    std::uint8_t placement = 0; // 0 automatic, 1 toolbar, 2 in the page

    // 1 toolbar or 2 in the page, from the mode and the toolkit's support.
    static std::uint8_t resolve(std::uint8_t placement);
    // Everything read untracked.
    LoweredSearch lower() const;
    // In the toolbar of `chrome`, or the page's node as the window's search host.
    // None when the current scope has ended; otherwise the last reaction made.
    std::optional<zox_reactive::Effect> install(zox_core::RNode page, zox_core::toolbar::Chrome chrome,
                                                const LoweredSearch &lowered) const;
};

// The toolbar item both installers build.
zox_spec::ToolbarItem search_item(const std::string &text, const std::string &prompt,
                                  std::vector<std::string> suggestions, std::uint64_t handler,
                                  std::uint8_t column);

} // namespace zox_pieces::toolbar
