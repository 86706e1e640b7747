/*
 * Checks ownership against the kernel as well as the wrapper: real pipe ends go into a UniqueFd,
 * and fcntl then tells whether each number is still open. The tests cover destruction, release and
 * reset, then moves, then the result of close. They need no other thread to open descriptors
 * meanwhile, since a freed number can be handed out again.
 */
#include "zox_process/core/unique_fd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

using zox_process::UniqueFd;

namespace {

bool is_open(int fd) {
    // F_GETFD only reads the descriptor's flags, so asking changes nothing; it fails when the
    // number is not open.
    return ::fcntl(fd, F_GETFD) != -1;
}

// Two fresh descriptors, owned by the test until handed to a UniqueFd.
std::pair<int, int> two_fds() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    return {ends[0], ends[1]};
}

} // namespace

TEST(UniqueFd, ClosesOnDestructionAndResetButNotAfterRelease) {
    auto [a, b] = two_fds();
    {
        UniqueFd owner(a);
        EXPECT_TRUE(owner);
        EXPECT_EQ(owner.get(), a);
    }
    EXPECT_FALSE(is_open(a));

    {
        UniqueFd owner(b);
        EXPECT_EQ(owner.release(), b);
        EXPECT_FALSE(owner);
        EXPECT_EQ(owner.get(), -1);
    }
    EXPECT_TRUE(is_open(b));

    // b is still open here, so neither new end can get its number and blur the check that reset
    // closed it.
    auto [c, d] = two_fds();
    UniqueFd owner(b);
    owner.reset(c);
    EXPECT_FALSE(is_open(b));
    EXPECT_EQ(owner.get(), c);
    owner.reset(c); // the same descriptor again is kept, not closed
    EXPECT_TRUE(is_open(c));
    owner.reset();
    EXPECT_FALSE(is_open(c));
    EXPECT_FALSE(owner);
    ::close(d);
}

TEST(UniqueFd, MovesHandOverOwnership) {
    auto [a, b] = two_fds();
    UniqueFd first(a);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), a);
    EXPECT_TRUE(is_open(a));

    UniqueFd third(b);
    third = std::move(second); // the one third held goes
    EXPECT_FALSE(is_open(b));
    EXPECT_FALSE(second);
    EXPECT_EQ(third.get(), a);
    EXPECT_TRUE(is_open(a));

    // Going through a reference makes this a self-move without the spelled-out form that compilers
    // warn about.
    UniqueFd &same = third;
    third = std::move(same);
    EXPECT_EQ(third.get(), a);
    EXPECT_TRUE(is_open(a));
}

TEST(UniqueFd, CloseReportsTheErrorOfAFailedClose) {
    auto [a, b] = two_fds();
    UniqueFd owner(a);
    EXPECT_EQ(owner.close(), 0);
    EXPECT_FALSE(owner);
    EXPECT_FALSE(is_open(a));
    EXPECT_EQ(owner.close(), 0); // nothing held, nothing to fail

    ::close(b);
    // Takes a number that is already closed; the wrapper must end up empty even though its close
    // fails.
    UniqueFd stale(b);
    EXPECT_EQ(stale.close(), EBADF);
    EXPECT_FALSE(stale);
}
