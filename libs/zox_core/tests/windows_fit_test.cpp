// Windows opened to fit their content: the window shrinks to the height the
// content asks for, and only when that is smaller than the height asked for.
#include "tree_support.h"
#include "windows_support.h"

#include "zox_core/layout/stack_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zox_core {
namespace {

using namespace test;
using zox_geometry::Rect;
using zox_geometry::Size;

// A column of `rows` labels, each 20 points high.
windows::ContentBuilder column_of(int rows) {
    // The row count is captured by value in both lambdas, because they run after column_of has
    // returned.
    return std::make_shared<const std::function<AnyPiece()>>([rows] {
        return AnyPiece(PieceFn([rows](BuildCx cx) {
            RNode column = cx.native(
                "zox.container", std::any(),
                std::make_shared<layout::StackLayout>(0.0, false, layout::CrossAlign::Start), {}, false);
            // With labels 20 points high and nothing added between them, the column asks for rows
            // x 20 points: 3 rows give 60.
            for (int i = 0; i < rows; ++i)
                label(column, "row " + std::to_string(i));
            return column;
        }));
    });
}

// Content that takes whatever it is offered.
windows::ContentBuilder filling() {
    return std::make_shared<const std::function<AnyPiece()>>(
        [] { return AnyPiece(PieceFn([](BuildCx cx) { return container(cx.parent()); })); });
}

// A layout-only node with no children, which therefore asks for no height at all.
windows::ContentBuilder nothing() {
    return std::make_shared<const std::function<AnyPiece()>>([] {
        return AnyPiece(
            PieceFn([](BuildCx cx) { return cx.layout_only(layout::PassThrough::shared(), {}, false); }));
    });
}

class WindowsFit : public WindowsTest {
protected:
    // The base set-up runs first because the toolkit is used right after it. The label size must
    // be known before any window opens, since fitting measures the labels during the opening.
    void SetUp() override {
        WindowsTest::SetUp();
        toolkit().set_natural_size("zox.label", {80, 20});
    }
};

TEST_F(WindowsFit, TheWindowTakesItsContentsHeightOnlyWhenThatIsSmaller) {
    // One opening at 300 x 400: the content, whether fitting is asked for, and the height expected
    // if the window shrinks.
    struct Case {
        std::string name;
        windows::ContentBuilder content;
        bool fit;
        std::optional<double> fitted_height; // none: the window keeps 300 x 400
    };
    // Against a height of 400, 3 rows ask for 60 and shrink the window, 30 rows ask for 600 and 20
    // rows for exactly 400, so neither changes it. A height of 0 is not taken either, or the
    // window would vanish.
    const std::vector<Case> cases = {
        {"three rows", column_of(3), true, 60.0},
        {"three rows, not asked to fit", column_of(3), false, std::nullopt},
        {"rows taller than the window", column_of(30), true, std::nullopt},
        {"exactly the window's height", column_of(20), true, std::nullopt},
        {"content that fills what it is offered", filling(), true, std::nullopt},
        {"content of no height", nothing(), true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one toolkit, so calls left from the previous window would spoil the
        // fit_window counts.
        toolkit().clear_calls();
        zox_spec::WindowOptions options = window_options(300, 400);
        options.fit_to_content = c.fit;
        std::optional<windows::WindowHandle> handle = windows::open_window(c.content, options);
        ASSERT_TRUE(handle);
        RNode root = handle->root();
        zox_spec::NativeView view = *with_tree([&](TreeOps &t) { return t.node_handle_any(root); });
        const testing::WindowRecord *window = toolkit().window(view);
        ASSERT_NE(window, nullptr);

        // The height that root and content must both have: 60 for the first case, 400 for the
        // other five.
        double height = c.fitted_height.value_or(400.0);
        if (c.fitted_height) {
            EXPECT_EQ(toolkit().count("fit_window"), 1u);
            // Only the height is fitted. The labels are 80 wide, yet the window keeps its width of
            // 300.
            EXPECT_EQ(window->fitted, (Size{300, *c.fitted_height}));
        } else {
            EXPECT_EQ(toolkit().count("fit_window"), 0u);
        }
        // The root is laid out at the window's new size, its content with it.
        with_tree([&](TreeOps &t) {
            const std::vector<WindowRoot> &roots = tree_of(t).window_roots();
            auto entry =
                std::find_if(roots.begin(), roots.end(), [&](const WindowRoot &w) { return w.root == root; });
            // The iterator is read on the next line, so a root missing from the list has to stop
            // the test here.
            ASSERT_NE(entry, roots.end());
            EXPECT_EQ(Size(entry->width, entry->height), (Size{300, height}));
            std::optional<RNode> content = t.first_child(root);
            ASSERT_TRUE(content);
            // The content fills the window from the origin: three rows get a frame of 300 x 60,
            // not the 80 x 60 of their labels.
            EXPECT_EQ(t.node_frame(*content), (Rect{0, 0, 300, height}));
        });
        // The window is closed and posted work is run before the next case, so nothing left over
        // from this one runs while the next window is measured.
        handle->close();
        run_posted();
    }
}

} // namespace
} // namespace zox_core
