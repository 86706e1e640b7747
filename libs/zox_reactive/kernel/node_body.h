#pragma once
// What the kernel runs for a node, without knowing the value types involved:
// a reaction's body, or a derived value's compute and compare steps.
#include "zox_reactive/kernel/value_cell.h"

#include <memory>

namespace zox_reactive {

class ReactionBody {
public:
    virtual ~ReactionBody() = default;
    virtual void run() = 0;
};

class MemoBody {
public:
    virtual ~MemoBody() = default;
    // Runs the user's compute (tracked) and stages the result; false when it gave nothing.
    virtual bool compute() = 0;

    struct Commit {
        bool changed = false;
        // A new cell when the current one could not be written in place (absent or borrowed).
        std::shared_ptr<ValueCell> replacement;
    };
    // Compares the staged value with the current one and stores it when it differs.
    virtual Commit commit(ValueCell *current) = 0;
};

} // namespace zox_reactive
