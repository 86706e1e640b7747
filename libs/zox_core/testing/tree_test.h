#pragma once
// The GoogleTest fixture over TreeHarness: toolkit misuse fails the test, and
// every test ends with prepare_remount. Header-only, like the failure sink.
#include "zox_core/testing/gtest_failure_sink.h"
#include "zox_core/testing/tree_harness.h"

#include <gtest/gtest.h>

#include <optional>

namespace zox_core::testing {

class TreeTest : public ::testing::Test {
protected:
    explicit TreeTest(double width = 800.0, double height = 600.0) : width_(width), height_(height) {}

    void SetUp() override { harness_.emplace(width_, height_, gtest_failure_sink()); }
    void TearDown() override {
        harness_->end();
        harness_.reset();
    }

    RecordingToolkit &toolkit() { return harness_->toolkit(); }
    RNode root() const { return harness_->root(); }
    zox_spec::NativeView root_view() const { return harness_->root_view(); }

private:
    double width_;
    double height_;
    std::optional<TreeHarness> harness_;
};

} // namespace zox_core::testing
