// What guards a file that a save replaces holds as it would for a write in place: the guards of shared folders, an
// access list and extended attributes, a folder that keeps every name, and a file system that cannot swap two names.
// And canCreateFile() touches no file.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <fstream>
#include <iostream>

#include "codecs/Saves.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

/// A user who is neither root nor nobody.
constexpr uid_t stranger = 1000;

/// The value of a setting of the kernel's under /proc/sys, or -1.
int kernelSetting(const std::string& name) {
    std::ifstream file("/proc/sys/" + name);
    int value = -1;
    file >> value;
    return value;
}

/// An access list in the form that the kernel keeps in system.posix_acl_access: a version, then entries of a tag,
/// permissions and, for a named user, their number, all little-endian.
Bytes accessList(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    Bytes list;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte) list.push_back(std::uint8_t(value >> 8 * byte));
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return list;
}

enum AclTag : std::uint32_t { Owner = 1, User = 2, OwningGroup = 4, Mask = 0x10, Others = 0x20 };
constexpr std::uint32_t anyone = 0xFFFFFFFF;

/// The bytes of an extended attribute, or nothing where the file has none of that name.
std::optional<Bytes> attributeOf(const std::string& path, const char* name) {
    Bytes value(4096);
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) return std::nullopt;
    value.resize(size);
    return value;
}

bool setAttribute(const std::string& path, const char* name, const Bytes& value) {
    return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

/// Sets or clears the append-only flag of a folder, and answers whether it could.
bool keepEveryName(const std::string& folder, bool keep) {
    const int file = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    flags = keep ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    close(file);
    return done;
}

/// Whether `user` may open the file for reading.
bool canRead(uid_t user, const std::string& path) {
    const int status = statusOfChild([&] { return setuid(user) == 0; },
                                     [&] {
                                         if (open(path.c_str(), O_RDONLY) < 0) _exit(1);
                                     });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Guards : public testing::TestWithParam<Format> {
protected:
    const Format& format = GetParam();
    ScratchFolder folder;
    std::string path = folder.path(format.file);
    std::string worldPath = folder.path(format.worldFile);
};

INSTANTIATE_TEST_SUITE_P(, Guards, testing::ValuesIn(formats()), testing::PrintToStringParamName());

class Replacing : public Guards {};

INSTANTIATE_TEST_SUITE_P(, Replacing, testing::ValuesIn(replacingFormats()), testing::PrintToStringParamName());

TEST_P(Replacing, WithoutSwappedNamesAFailedSaveLeavesTheOldPictureAndItsWorldFile) {
    const std::string otherNumbers = "1\n0\n0\n-1\n100.5\n200.5\n";
    // Another program writes the world file while the picture is saved, so the picture has to be taken back.
    LookedAtRows racing([&](int row) {
        if (row == 20) writeFile(worldPath, otherNumbers);
    });
    for (const bool secondNames : {true, false}) {
        SCOPED_TRACE(secondNames ? "without swaps" : "without swaps or second names");
        writeFile(path, "old");
        const DiskChange change({.refuseSwaps = true, .refuseLinks = !secondNames, .beforeRemoving = {}});
        EXPECT_TRUE(refusedWith(FileIOException::SideFile, "File Create Error: " + worldPath + ": File exists",
                                [&] { save(format, path, racing); }));
        EXPECT_EQ(readFile(path), bytesOf("old"));
        EXPECT_EQ(readFile(worldPath), bytesOf(otherNumbers));
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, format.worldFile}));

        std::filesystem::remove(worldPath);
        EXPECT_EQ(save(format, path), 0);
        EXPECT_EQ(readBack(format, path), saved(format));
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, format.worldFile}));
        std::filesystem::remove(worldPath);
    }
}

TEST_P(Replacing, TheGuardsOfASharedFolderHoldAsForAWriteInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can plant files and links of other users";
    const bool links = kernelSetting("fs/protected_symlinks") > 0;
    const bool planted = kernelSetting("fs/protected_regular") > 0;
    if (!links && !planted)
        GTEST_SKIP() << "fs.protected_symlinks and fs.protected_regular are off, so the kernel guards no shared folder";
    if (!links || !planted) std::cout << "Only the guard that the kernel has on is tried.\n";
    // A folder for everyone's temporary files, and one of the user's own.
    ASSERT_EQ(chmod(folder.path().c_str(), 01777), 0);
    const ScratchFolder home;
    ASSERT_EQ(chown(home.path().c_str(), nobody, nobody), 0);
    const std::string secret = home.path("secret" + format.file.substr(1));
    writeFile(secret, "secret");
    ASSERT_EQ(chown(secret.c_str(), nobody, nobody), 0);
    const std::string roots = home.path("roots" + format.file.substr(1));
    writeFile(roots, "root's");

    const auto refused = [&](const std::string& target) {
        return refusedWith(FileIOException::AccessDenied, "File Create Error: " + target + ": Permission denied",
                           [&] { save(format, target); });
    };
    if (links) {
        SCOPED_TRACE("a stranger's link");
        const std::string link = folder.path("link" + format.file.substr(1));
        for (const std::string& far : {roots, secret}) {
            std::filesystem::remove(link);
            std::filesystem::create_symlink(far, link);
            ASSERT_EQ(lchown(link.c_str(), stranger, stranger), 0);
            EXPECT_TRUE(refused(link));
            EXPECT_TRUE(inChild(becomeOrdinaryUser, [&] { EXPECT_TRUE(refused(link)); }));
        }
        EXPECT_EQ(readFile(roots), bytesOf("root's"));
        EXPECT_EQ(readFile(secret), bytesOf("secret"));
        EXPECT_EQ(statusOf(secret), (Status{nobody, nobody, 0644}));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        std::filesystem::remove(link);
    }
    if (planted) {
        SCOPED_TRACE("a stranger's file");
        writeFile(path, "planted");
        ASSERT_EQ(chown(path.c_str(), stranger, stranger), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        EXPECT_TRUE(refused(path));
        EXPECT_TRUE(inChild(becomeOrdinaryUser, [&] { EXPECT_TRUE(refused(path)); }));
        EXPECT_EQ(readFile(path), bytesOf("planted"));
        EXPECT_EQ(statusOf(path), (Status{stranger, stranger, 0666}));
        std::filesystem::remove(path);
    }
    EXPECT_TRUE(folder.isEmpty());
}

TEST_P(Replacing, AReplacedFileKeepsItsAccessListAndAttributesAndGainsNoneFromItsFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can become the user whom the access list denies";
    // Everyone may read the file but the stranger.
    const Bytes denying = accessList(
        {{Owner, 6, anyone}, {User, 0, stranger}, {OwningGroup, 4, anyone}, {Mask, 4, anyone}, {Others, 4, anyone}});
    const Bytes origin = bytesOf("scanner 7");
    writeFile(path, "old");
    if (!setAttribute(path, "system.posix_acl_access", denying) || !setAttribute(path, "user.origin", origin))
        GTEST_SKIP() << "this file system keeps no access lists or attributes of users";
    ASSERT_FALSE(canRead(stranger, path));
    EXPECT_EQ(save(format, path), 0);
    EXPECT_EQ(readBack(format, path), saved(format));
    EXPECT_EQ(attributeOf(path, "system.posix_acl_access"), denying);
    EXPECT_EQ(attributeOf(path, "user.origin"), origin);
    EXPECT_EQ(statusOf(path), (Status{0, 0, 0644}));
    EXPECT_FALSE(canRead(stranger, path));

    // A folder that hands the stranger every right in each new file.
    const std::string inFolder = folder.path("shared/" + format.file);
    std::filesystem::create_directory(folder.path("shared"));
    writeFile(inFolder, "old");
    ASSERT_EQ(chmod(inFolder.c_str(), 0640), 0);
    const Bytes granting = accessList(
        {{Owner, 7, anyone}, {User, 7, stranger}, {OwningGroup, 5, anyone}, {Mask, 7, anyone}, {Others, 5, anyone}});
    ASSERT_TRUE(setAttribute(folder.path("shared"), "system.posix_acl_default", granting));
    EXPECT_EQ(save(format, inFolder), 0);
    EXPECT_EQ(attributeOf(inFolder, "system.posix_acl_access"), std::nullopt);
    EXPECT_EQ(statusOf(inFolder), (Status{0, 0, 0640}));
    EXPECT_FALSE(canRead(stranger, inFolder));
}

TEST_P(Guards, AFolderThatKeepsEveryNameIsLeftWithNoHiddenFile) {
    if (format.replaces) writeFile(path, "old");
    if (!keepEveryName(folder.path(), true)) GTEST_SKIP() << "this file system or user cannot keep every name";
    // Whatever fails, the folder gives up its names again, so that it can go.
    const std::unique_ptr<const ScratchFolder, void (*)(const ScratchFolder*)> release(
        &folder, [](const ScratchFolder* kept) { keepEveryName(kept->path(), false); });
    const std::vector<std::string> before = namesIn(folder);
    LookedAtRows throwing([](int row) {
        if (row == 20) fail<FormatCodecException>("the host's rows failed", FormatCodecException::InvalidArgument);
    });
    EXPECT_TRUE(
        throws<FormatCodecException>(FormatCodecException::InvalidArgument, [&] { save(format, path, throwing); }));
    EXPECT_EQ(namesIn(folder), before);
    if (format.replaces) {
        EXPECT_EQ(readFile(path), bytesOf("old"));
    }

    // A new picture and its world file, and one saved over the old picture.
    const std::string fresh = folder.path("b" + format.file.substr(1));
    save(format, fresh);
    EXPECT_EQ(readBack(format, fresh), saved(format));
    std::vector<std::string> expected = {"b" + format.file.substr(1), "b" + format.worldFile.substr(1)};
    if (format.replaces) {
        EXPECT_EQ(save(format, path, std::nullopt), 0);
        EXPECT_EQ(readBack(format, path), saved(format));
        expected.push_back(format.file);
    }
    std::ranges::sort(expected);
    EXPECT_EQ(namesIn(folder), expected);
}

TEST_P(Guards, CanCreateFileMakesAndRemovesNothingUnderTheName) {
    // Another program finishes a save under the name whenever one is about to be removed, or the process dies then.
    bool raced = false;
    {
        const DiskChange change({.beforeRemoving = [&](const char* name) {
            if (std::string_view(name).ends_with(format.file) && !raced) {
                raced = true;
                writeFile(path, "theirs");
            }
        }});
        EXPECT_TRUE(format.codec.canCreateFile(FileSpecifier::onDisk(path)));
    }
    EXPECT_EQ(folder.has(format.file), raced) << "their file is gone";
    const int status = statusOfChild([] { return true; },
                                     [&] {
                                         disk().beforeRemoving = [](const char*) { raise(SIGKILL); };
                                         format.codec.canCreateFile(FileSpecifier::onDisk(path));
                                     });
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(folder.isEmpty());

    writeFile(path, "old");
    std::filesystem::create_symlink(folder.path("none"), folder.path("link"));
    for (const std::string& taken : {path, folder.path("link"), folder.path("none/" + format.file), folder.path()})
        EXPECT_FALSE(format.codec.canCreateFile(FileSpecifier::onDisk(taken))) << taken;
    EXPECT_EQ(readFile(path), bytesOf("old"));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, "link"}));
}

}  // namespace
}  // namespace Orvo::test
