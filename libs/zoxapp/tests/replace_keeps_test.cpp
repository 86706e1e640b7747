// Saving keeps the file what it is: owner, group, mode, ACL, attributes,
// other links, the symbolic link it was opened through; and where a new
// inode cannot be that file, the in-place write refuses safely.
#include "replace_fixture.h"
#include "zoxapp/files/replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <grp.h>
#include <sys/xattr.h>
#include <vector>

namespace zoxapp::files {
namespace {

using namespace zoxapp::files::testing;
using KeepsTheFile = ReplaceFolder;

std::string attribute(const fs::path &path, const char *name) {
    std::string value(4096, '\0');
    ssize_t n = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0)
        return "<none: " + std::string(std::strerror(errno)) + ">";
    value.resize(std::size_t(n));
    return value;
}

// An access ACL in the kernel's form: owner rw, user 65534 rw, group r, mask rw, others nothing.
std::string sample_acl() {
    // Two 16-bit fields and a 32-bit one make 8 bytes without padding, so the array can be copied
    // out as it lies in memory.
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    // Only the entry for a named user carries an id; the others have ~0u, the mark for no id. With
    // the version in front the value is 4 + 5 × 8 = 44 bytes.
    const Entry entries[] = {
        {0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    std::string out(reinterpret_cast<const char *>(&version), sizeof version);
    out.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return out;
}

TEST_F(KeepsTheFile, OwnerGroupModeAclAndAttributesGoToTheNewInode) {
    fs::path target = file("shared.txt", "old", 0640);
    const bool root = ::geteuid() == 0;
    // A new file made by root would belong to root, so giving the old one to 65534 makes the test
    // see whether the owner is really carried over.
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    const std::string acl = sample_acl();
    if (::setxattr(target.c_str(), "user.zox.origin", "field notes", 11, 0) != 0 ||
        ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes or ACLs: " << std::strerror(errno);
    // Read after the ACL is set, because that changes the mode: the group bits now show the mask,
    // so 0640 has become 0660.
    const struct stat before = stat_of(target);

    // The fingerprint is of the text the caller believes is in the file; a different content would
    // make the save a conflict.
    ASSERT_TRUE(replace(target, Fingerprint::of("old"), "new text"));
    const struct stat after = stat_of(target);
    EXPECT_EQ(read_file(target), "new text");
    EXPECT_NE(after.st_ino, before.st_ino) << "a single-link file is replaced by a rename";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (root) {
        EXPECT_EQ(after.st_uid, 65534u);
        EXPECT_EQ(after.st_gid, 65534u);
    }
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(attribute(target, "user.zox.origin"), "field notes");
    EXPECT_EQ(attribute(target, "system.posix_acl_access"), acl);
    EXPECT_EQ(temporaries_in(folder_), 0u);
}

// A folder's default ACL would give the new inode an ACL the file never had.
TEST_F(KeepsTheFile, AnAclTheFolderWouldGiveIsNotAdded) {
    fs::path inner = folder_ / "inherits";
    fs::create_directory(inner);
    // The file is written before the folder gets its default ACL, so it has none itself. A file
    // created there afterwards, as the save's new one is, would inherit it.
    fs::path target = inner / "plain.txt";
    write_file(target, "old");
    ::chmod(target.c_str(), 0644);
    const std::string acl = sample_acl();
    if (::setxattr(inner.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACLs";
    ASSERT_TRUE(replace(target, Fingerprint::of("old"), "new"));
    // Six characters are enough to see that the attribute is missing, whatever the reason behind
    // it.
    EXPECT_EQ(attribute(target, "system.posix_acl_access").substr(0, 6), "<none:");
    EXPECT_EQ(mode_of(target), 0644u);
}

// A rename would give the new inode to one name only and leave the other with the old text. The
// same inode number and a link count of 2 show that this did not happen.
TEST_F(KeepsTheFile, AHardLinkedFileIsWrittenInPlaceAndBothNamesShowTheText) {
    fs::path target = file("one.txt", "old text", 0640);
    fs::create_hard_link(target, folder_ / "two.txt");
    const struct stat before = stat_of(target);
    ASSERT_TRUE(replace(target, Fingerprint::of("old text"), "new, longer text"));
    EXPECT_EQ(read_file(target), "new, longer text");
    EXPECT_EQ(read_file(folder_ / "two.txt"), "new, longer text");
    EXPECT_EQ(stat_of(target).st_ino, before.st_ino);
    EXPECT_EQ(stat_of(target).st_nlink, 2u);
    EXPECT_EQ(mode_of(target), 0640u);
    // Shorter: the rest of the old text is cut off.
    ASSERT_TRUE(replace(folder_ / "two.txt", Fingerprint::of("new, longer text"), "new"));
    // Saved through the second name and read through the first: both still lead to one inode.
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(temporaries_in(folder_), 0u);
}

TEST_F(KeepsTheFile, ASymbolicLinkIsSavedThroughAndStaysALink) {
    fs::create_directory(folder_ / "real");
    fs::create_directory(folder_ / "links");
    struct Case {
        std::string what;
        fs::path link;
        fs::path to; // as written in the link
    };
    // A relative target counts from the link's own folder, so "../real/b.txt" in links leads to
    // real/b.txt. The chain goes from chain.txt through abs.txt to real/a.txt.
    const Case cases[] = {
        {"absolute", folder_ / "links/abs.txt", folder_ / "real/a.txt"},
        {"relative, from another folder", folder_ / "links/rel.txt", "../real/b.txt"},
        {"a link to a link", folder_ / "links/chain.txt", "abs.txt"},
    };
    file("real/a.txt", "old a", 0600);
    file("real/b.txt", "old b", 0664);
    fs::create_symlink(cases[0].to, cases[0].link);
    fs::create_symlink(cases[1].to, cases[1].link);
    fs::create_symlink(cases[2].to, cases[2].link);
    std::string a = "old a";
    for (const Case &c : cases) {
        const fs::path final = fs::canonical(c.link);
        // Read anew for each case: the chain ends at the file the first case has already saved,
        // which by then holds "via absolute" and no longer "old a".
        const std::string old_text = read_file(final);
        const mode_t mode = mode_of(final);
        auto saved = replace(c.link, Fingerprint::of(old_text), "via " + c.what);
        ASSERT_TRUE(saved) << c.what << ": " << describe(saved.error());
        EXPECT_EQ(read_file(final), "via " + c.what) << c.what;
        // symlink_status looks at the link itself; a rename onto the link's path would have left a
        // regular file here.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link))) << c.what;
        EXPECT_EQ(fs::read_symlink(c.link), c.to) << c.what;
        EXPECT_EQ(mode_of(final), mode) << c.what;
        // Both folders are searched, since a temporary file could have been left beside the link
        // as well as beside the real file.
        EXPECT_EQ(temporaries_in(folder_ / "links") + temporaries_in(folder_ / "real"), 0u) << c.what;
    }
}

// Two names for one inode force the in-place write, where a failure halfway would damage the only
// copy. The hooks bring about a refusal at two moments, and afterwards the file must hold a whole
// text: the old one, or the one somebody else wrote meanwhile.
TEST_F(KeepsTheFile, TheInPlaceWriteRefusesBeforeItTouchesTheFile) {
    struct Case {
        std::string what;
        SaveWord error;
        std::function<void(ReplaceHooks &, const fs::path &)> arm;
    };
    int reservations = 0;
    const Case cases[] = {
        {"no room for the new length", SaveWord::Save,
         [&](ReplaceHooks &h, const fs::path &) {
             // As glibc's emulation may: the file grew before the refusal.
             h.reserve = [&](int fd, off_t length) {
                 ++reservations;
                 return ::ftruncate(fd, length) == 0 ? ENOSPC : errno;
             };
         }},
        {"changed after the copy was synced", SaveWord::Conflict,
         [&](ReplaceHooks &h, const fs::path &other) {
             // Writes through the second name, and so into the very inode being saved. The path is
             // captured by value because the hook runs after this function has returned.
             h.after_sync = [other] { write_file(other, "his text"); };
             h.reserve = [&](int, off_t) { return ++reservations, 0; };
         }},
    };
    for (const Case &c : cases) {
        fs::path target = file("linked.txt", "the old text");
        fs::path other = folder_ / "other.txt";
        // The case before leaves this name behind, and a hard link cannot be made onto an existing
        // name.
        fs::remove(other);
        fs::create_hard_link(target, other);
        reservations = 0;
        const std::string before = read_file(target);
        ReplaceHooks hooks;
        c.arm(hooks, other);
        auto result = replace(target, Fingerprint::of("the old text"),
                              "a much longer new text than the old one", hooks);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error(), c.error) << c.what << ": " << describe(result.error());
        const std::string now = read_file(target);
        EXPECT_TRUE(now == before || (c.error == SaveWord::Conflict && now == "his text"))
            << c.what << ": " << now;
        EXPECT_EQ(stat_of(target).st_size, off_t(now.size())) << c.what;
        EXPECT_EQ(stat_of(target).st_nlink, 2u) << c.what;
        if (c.error == SaveWord::Conflict) {
            // The change is noticed before any space is reserved, so the other writer's text is
            // not even lengthened.
            EXPECT_EQ(reservations, 0) << c.what;
        }
        EXPECT_EQ(temporaries_in(folder_), 0u) << c.what;
        fs::remove(target);
    }
}

TEST_F(KeepsTheFile, AFolderThatTakesNoNewFileIsASaveErrorEvenInPlace) {
    // Mode 0666 lets anyone write the file itself, so the folder is the only thing that can stop
    // the save.
    fs::path target = file("linked.txt", "old", 0666);
    fs::create_hard_link(target, folder_ / "other.txt");
    ::chmod(folder_.c_str(), 0555);
    // Root writes into any folder: the save runs as nobody then.
    const bool root = ::geteuid() == 0;
    // The identity is given up for good, which is why it happens in a child. The group goes first,
    // since a process that is no longer root could not change it. 9 lies outside the codes of
    // code_of, so a failed switch is not taken for a result.
    int code = in_child([&] {
        if (root && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            return 9;
        return code_of(replace(target, Fingerprint::of("old"), "new"));
    });
    ::chmod(folder_.c_str(), 0755);
    // 2 is a save error; 1 would have told the page that the file had changed.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(temporaries_in(folder_), 0u);
}

// A user of the group "users" saves a group-writable file another user owns:
// a new inode would be the saver's own, so the file is written in place.
TEST_F(KeepsTheFile, AnotherUsersGroupWritableFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as an unprivileged member of a group";
    ::chmod(folder_.c_str(), 0777);
    fs::path target = file("team.txt", "agenda", 0664);
    // The saver gets its write access from group 100 alone: it is not the owner, and 0664 lets
    // others only read.
    ASSERT_EQ(::chown(target.c_str(), 0, 100), 0);
    const struct stat before = stat_of(target);
    int code = in_child([&] {
        // The supplementary group must be set while the child is still root; after setresuid it
        // could no longer be.
        const gid_t groups[] = {100};
        if (::setgroups(1, groups) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            return 9;
        return code_of(replace(target, Fingerprint::of("agenda"), "agenda, amended"));
    });
    ASSERT_EQ(code, 0);
    const struct stat after = stat_of(target);
    EXPECT_EQ(read_file(target), "agenda, amended");
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, 100u);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    // The folder is open to all, so a rename would have worked; the unchanged inode shows that the
    // in-place way was chosen.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(temporaries_in(folder_), 0u);
}

// The log needs the step and errno; the page keeps its two words.
TEST_F(KeepsTheFile, AFailureNamesItsStepAndErrnoBehindThePagesWord) {
    // A file that has vanished is a conflict and not a save error, and the errno behind it is kept
    // for the log.
    auto gone = replace(folder_ / "gone.txt", Fingerprint::of(""), "x");
    ASSERT_FALSE(gone);
    EXPECT_EQ(word(gone.error()), "Conflict");
    EXPECT_EQ(gone.error().code, ENOENT);
    EXPECT_EQ(describe(gone.error()),
              "Conflict: cannot read the file's metadata: " + std::string(std::strerror(ENOENT)));
    // A rename needs write access to the folder only, so it would not by itself stop at a
    // read-only file; the save must refuse it all the same.
    auto read_only = replace(file("ro.txt", "a", 0444), Fingerprint::of("a"), "b");
    ASSERT_FALSE(read_only);
    EXPECT_EQ(word(read_only.error()), "Save");
    EXPECT_FALSE(read_only.error().step.empty());
}

} // namespace
} // namespace zoxapp::files
