/*
 * Gives window tests a launch window that is already adopted and a data folder of their own.
 * Setting up runs work that is already due before adopting the tree's root, and events sent
 * through the toolkit then reach windows as native ones would. Teardown of a closed window is
 * posted, so its effects show only after posted work has run.
 */
#pragma once
// Shared set-up of the window tests: the launch window adopted under its own
// scope, remembered frames in a private data folder, and small builders.
#include "env_var.h"
#include "zox_core/frames/frames.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_core/windows/windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace zox_core::test {

inline windows::ContentBuilder text_content() {
    return std::make_shared<const std::function<AnyPiece()>>(
        [] { return AnyPiece(PieceFn([](BuildCx cx) { return cx.leaf("zox.text", {}); })); });
}

inline zox_spec::WindowOptions window_options(double width, double height) {
    zox_spec::WindowOptions options{};
    options.width = width;
    options.height = height;
    return options;
}

class WindowsTest : public testing::TreeTest {
protected:
    explicit WindowsTest(double width = 800.0, double height = 600.0)
        : testing::TreeTest(width, height),
          dir_(std::filesystem::temp_directory_path() /
               ("zox-windows-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          data_("ZOX_DATA_DIR", dir_.string()) {
        // The name holds the process id and the test's name, which keeps parallel runs apart;
        // clearing it first removes leftovers from an earlier process with the same id.
        std::filesystem::remove_all(dir_);
    }
    ~WindowsTest() override { std::filesystem::remove_all(dir_); }

    void SetUp() override {
        testing::TreeTest::SetUp();
        testing::test_platform().run_due();
        scope_ = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
        windows::adopt_initial_window(root(), scope_);
    }
    void TearDown() override {
        // Runs posted work while the tree still exists, before the base class takes it down.
        run_posted();
        testing::TreeTest::TearDown();
    }
    void run_posted() { testing::test_platform().advance(1'000'000); }
    void send(RNode node, zox_spec::Event event) { toolkit().send(node.node_id(), std::move(event)); }
    // Closes the way the toolkit does: the closing event, then the posted teardown.
    void close_natively(RNode window) {
        send(window, zox_spec::Event::WindowClosing{});
        run_posted();
    }

    // Has to be declared before data_, whose initializer reads it; members are built in the order
    // of declaration.
    std::filesystem::path dir_;
    EnvVar data_;
    zox_reactive::Scope scope_;
};

} // namespace zox_core::test
