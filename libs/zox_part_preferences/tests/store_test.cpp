/*
 * Tests the two stores through the same calls: set, get, remove and remove_lasting. The memory
 * store is checked for owning its data, the native store for reaching the same defaults as the
 * free functions. The last test separates a key that is gone from this process from one whose
 * removal also reached the disk.
 */
#include "zox_part_preferences/native/preferences.h"
#include "zox_part_preferences/tests/blocked_config.h"
#include "zox_part_preferences/typed/memory_store.h"
#include "zox_part_preferences/typed/native_store.h"

#include <gtest/gtest.h>

namespace zox_part_preferences::typed {
namespace {

TEST(MemoryStore, KeepsCopiesOfTexts) {
    MemoryStore store;
    EXPECT_FALSE(store.get("k"));
    {
        // Both strings are overwritten and then destroyed after the call, so a store that kept
        // views of them would lose "k" or return a changed value.
        std::string key = "k", value = "v1";
        EXPECT_TRUE(store.set(key, value));
        key[0] = 'x';
        value[0] = 'x';
    }
    EXPECT_EQ(store.get("k"), "v1");
    EXPECT_TRUE(store.set("k", "v2"));
    EXPECT_EQ(store.get("k"), "v2");
    EXPECT_TRUE(store.remove("k"));
    EXPECT_FALSE(store.remove("k"));
    EXPECT_FALSE(store.get("k"));
    // The key is already absent here: remove reports whether there was something to remove, while
    // remove_lasting reports whether the key stays gone.
    EXPECT_TRUE(store.remove_lasting("k"));
}

TEST(NativeStore, ForwardsToTheUserDefaults) {
    NativeStore store;
    EXPECT_TRUE(store.set("store.k", "v"));
    // Reads past the store object, to show that the value landed in the defaults themselves.
    EXPECT_EQ(zox_part_preferences::get("store.k"), "v");
    EXPECT_EQ(store.get("store.k"), "v");
    EXPECT_TRUE(store.remove("store.k"));
    EXPECT_FALSE(zox_part_preferences::contains("store.k"));
    EXPECT_FALSE(store.remove("store.k"));
}

TEST(NativeStore, ARemovalThatDidNotReachTheDiskDoesNotLast) {
    NativeStore store;
    ASSERT_TRUE(store.set("store.lasting", "v"));
    {
        // Lives until the end of this block, so the call after the block runs with it destroyed.
        test::BlockedConfig blocked;
        EXPECT_FALSE(store.remove_lasting("store.lasting"));
        EXPECT_FALSE(store.get("store.lasting")); // gone from this process all the same
    }
    EXPECT_TRUE(store.remove_lasting("store.lasting")); // the retried write goes out
}

} // namespace
} // namespace zox_part_preferences::typed
