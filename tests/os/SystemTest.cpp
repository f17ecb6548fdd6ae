/*
 * Exercises the small layer over the operating system: files, scratch files, staged files, memory
 * blocks and paths. The file tests work inside a ScratchFolder of their own and look at the
 * results with plain system calls. A staged file is written first and takes its name only in
 * `place`, so those tests look at the folder before and after that call. Some tests change the
 * umask or TMPDIR, which belong to the whole process, and put them back for the tests that follow.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "os/File.h"
#include "os/Memory.h"
#include "os/Paths.h"
#include "os/ScratchFile.h"
#include "os/StagedFile.h"
#include "support/PngFiles.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

TEST(File, ExclusiveCreationTouchesNothingThatExists) {
    const ScratchFolder folder;
    writeFile(folder.path("file"), Bytes{1});
    // The link points to a name that does not exist. A creation that followed it would make
    // "victim", which the last check looks for.
    std::filesystem::create_symlink(folder.path("victim"), folder.path("link"));
    for (const auto create : {os::File::createPrivate, os::File::createUnlinked}) {
        for (const char* name : {"file", "link"})
            EXPECT_EQ(create(folder.path(name).c_str()).error(), std::errc::file_exists) << name;
    }
    EXPECT_EQ(readFile(folder.path("file")), Bytes{1});
    EXPECT_FALSE(folder.has("victim"));
}

TEST(File, AnUnlinkedFileIsNamelessPrivateAndNotInherited) {
    const ScratchFolder folder;
    const os::File file = os::File::createUnlinked(folder.path("file").c_str());
    struct stat status {};
    ASSERT_EQ(fstat(file.descriptor(), &status), 0);
    // The folder is already empty while the descriptor is still open, so the name is gone before
    // anyone closes the file.
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    EXPECT_TRUE(fcntl(file.descriptor(), F_GETFD) & FD_CLOEXEC);
}

TEST(File, ANamelessFileIsPrivateAndNotInheritedAndNeedsAFolder) {
    const ScratchFolder folder;
    const os::File file = os::File::createNameless(folder.path().c_str());
    struct stat status {};
    ASSERT_EQ(fstat(file.descriptor(), &status), 0);
    EXPECT_TRUE(folder.isEmpty());
    // No links means that no folder holds a name for the file, and its space is released once it
    // is closed.
    EXPECT_EQ(status.st_nlink, 0U);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    EXPECT_TRUE(fcntl(file.descriptor(), F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(os::File::createNameless(folder.path("none").c_str()));
}

TEST(ScratchFile, OpensAgainByItsPathAndLeavesNothingInTheFolder) {
    const ScratchFolder folder;
    const auto usual = os::environmentVariable("TMPDIR");
    // The scratch file has to land in this folder for the checks on its contents to mean anything.
    setenv("TMPDIR", folder.path().c_str(), 1);
    {
        os::ScratchFile scratch("IMG");
        ASSERT_TRUE(scratch.file().write(0, "abc", 3));
        EXPECT_TRUE(folder.isEmpty());
        // The path still leads to the open file, although the folder lists nothing.
        EXPECT_EQ(readFile(scratch.path()), (Bytes{'a', 'b', 'c'}));
    }
    EXPECT_TRUE(folder.isEmpty());
    setenv("TMPDIR", folder.path("none").c_str(), 1);
    EXPECT_FALSE(os::ScratchFile("IMG").file());
    // If TMPDIR was not set before, it is /tmp from here on.
    setenv("TMPDIR", usual.value_or("/tmp").c_str(), 1);
}

TEST(File, OnlyRegularFilesAreOpenedForReading) {
    const ScratchFolder folder;
    ASSERT_EQ(mkfifo(folder.path("pipe").c_str(), 0600), 0);
    // A plain open of a pipe for reading would wait until someone opens it for writing, so this
    // would hang instead of failing.
    for (const std::string& path : {folder.path("pipe"), folder.path(), folder.path("none"), std::string("/dev/zero")})
        EXPECT_FALSE(os::File::openForReading(path.c_str())) << path;
    EXPECT_FALSE(os::File::openForReading(nullptr));
}

TEST(File, TransfersReachBeyondFourGibibytesAndAShortOneFails) {
    // 5 GiB does not fit in 32 bits, so an offset that was cut short anywhere would miss this
    // place.
    constexpr std::int64_t far = std::int64_t{5} << 30;
    const ScratchFolder folder;
    os::File file = os::File::createPrivate(folder.path("file").c_str());
    ASSERT_TRUE(file.write(far, "abc", 3));
    EXPECT_EQ(file.size(), far + 3);
    char text[4] = {};
    // The file ends at far + 3, so only 2 of the 3 bytes are there. `readSome` reports how many it
    // got, while `read` fails unless it gets them all.
    EXPECT_EQ(file.readSome(far + 1, text, 3), 2);
    EXPECT_STREQ(text, "bc");
    EXPECT_FALSE(file.read(far + 1, text, 3));
    EXPECT_FALSE(os::File::openForReading(folder.path("file").c_str()).write(0, text, 1));
}

TEST(StagedFile, TakesTheNameOnlyWhenPlacedAndOtherwiseLeavesNothing) {
    const ScratchFolder folder;
    const std::string target = folder.path("image");
    const auto permissionsOf = [](const std::string& path) {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    };
    // New files asked for with 0666 become 0640 under this mask. It stays in force until the last
    // file has been placed.
    const mode_t usualMask = umask(027);
    {
        os::StagedFile unplaced(target.c_str(), os::Existing::Replace);
        ASSERT_TRUE(unplaced.file().write(0, "abc", 3));
        EXPECT_FALSE(folder.has("image"));
    }
    EXPECT_TRUE(folder.isEmpty());

    os::StagedFile fresh(target.c_str(), os::Existing::Keep);
    ASSERT_TRUE(fresh.file().write(0, "abc", 3));
    ASSERT_TRUE(fresh.place());
    // Placing does not close the file: later writes go to the one that now has the name.
    EXPECT_TRUE(fresh.file().write(3, "d", 1));
    EXPECT_EQ(readFile(target), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(permissionsOf(target), 0640U);
    EXPECT_EQ(os::StagedFile(target.c_str(), os::Existing::Keep).error(), std::errc::file_exists);

    // A mode that the mask 027 would never leave, so finding it again afterwards shows that the
    // replacement took over the old file's permissions.
    ASSERT_EQ(chmod(target.c_str(), 0604), 0);
    std::filesystem::create_symlink(target, folder.path("link"));
    {
        // The name given is the link. The file behind it has to be replaced, with its old bytes
        // readable until `place`, and the link has to remain a link.
        os::StagedFile replacing(folder.path("link").c_str(), os::Existing::Replace);
        ASSERT_TRUE(replacing.file().write(0, "new", 3));
        EXPECT_EQ(readFile(target), (Bytes{'a', 'b', 'c', 'd'}));
        ASSERT_TRUE(replacing.place());
    }
    umask(usualMask);
    EXPECT_EQ(readFile(target), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(permissionsOf(target), 0604U);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("link")));
    // Just the image and the link: no temporary file has been left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);

    for (const std::string& other :
         {folder.path(), folder.path("new/"), std::string("/dev/null"), folder.path("none/image"), std::string()})
        EXPECT_FALSE(os::StagedFile(other.c_str(), os::Existing::Replace).file()) << other;
}

// Whoever made it, a file that takes the name while a new one is written was never looked at: it is not replaced.
TEST(StagedFile, LeavesAFileThatTookTheNameMeanwhile) {
    const ScratchFolder folder;
    const std::string target = folder.path("image");
    os::StagedFile staged(target.c_str(), os::Existing::Replace);
    ASSERT_TRUE(staged.file().write(0, "new", 3));
    // The name was still free when `staged` was made, so only `place` can notice this file.
    writeFile(target, "old");
    EXPECT_FALSE(staged.place());
    EXPECT_EQ(staged.error(), std::errc::file_exists);
    EXPECT_EQ(readFile(target), (Bytes{'o', 'l', 'd'}));
}

// Replaced under its one name, a file of several would lose the others, so it is written in place, and can be
// written back.
TEST(StagedFile, AFileOfSeveralNamesIsWrittenInPlaceAndCanBeTakenBack) {
    const ScratchFolder folder;
    const std::string target = folder.path("image");
    writeFile(target, "old bytes");
    ASSERT_EQ(link(target.c_str(), folder.path("other").c_str()), 0);
    os::StagedFile staged(target.c_str(), os::Existing::Replace);
    ASSERT_TRUE(staged.file().write(0, "new", 3));
    EXPECT_EQ(readFile(target), bytesOf("old bytes"));
    ASSERT_TRUE(staged.place());
    // Reading through the other name shows that both still lead to one file. It has exactly 3
    // bytes, so the rest of the longer old contents was cut off.
    EXPECT_EQ(readFile(folder.path("other")), bytesOf("new"));
    staged.takeBack();
    EXPECT_EQ(readFile(folder.path("other")), bytesOf("old bytes"));
    EXPECT_EQ(readFile(target), bytesOf("old bytes"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(Memory, ABlockThatCannotBeHadIsEmpty) {
    // 2 to the power of 60 bytes is far more than a process can address on common 64-bit systems,
    // so the request fails without using up memory.
    const os::MemoryBlock block(std::size_t{1} << 60);
    EXPECT_FALSE(block);
    EXPECT_EQ(block.size(), 0U);
}

TEST(Paths, TheExtensionStartsAtTheLastDotOfTheName) {
    const auto split = [](std::string_view path) {
        const os::PathPieces pieces = os::splitPath(path);
        return pieces.folder + "|" + pieces.baseName + "|" + pieces.extension;
    };
    // Only the last dot of the name counts, and the dot stays with the extension. A dot in a
    // folder is no extension, and a dot at the very end is one by itself.
    EXPECT_EQ(split("/maps/north.2.tif"), "/maps/|north.2|.tif");
    EXPECT_EQ(split("maps.old/north"), "maps.old/|north|");
    EXPECT_EQ(split("north."), "|north|.");
    EXPECT_EQ(split(""), "||");
}

TEST(Paths, TemporaryPathsDifferAndFollowTheEnvironment) {
    const auto usual = os::environmentVariable("TMPDIR");
    setenv("TMPDIR", "/elsewhere", 1);
    EXPECT_TRUE(os::uniqueTemporaryPath("IMG").starts_with("/elsewhere/IMG"));
    // An empty TMPDIR counts as one that is not set.
    setenv("TMPDIR", "", 1);
    EXPECT_TRUE(os::uniqueTemporaryPath("IMG").starts_with("/tmp/IMG"));
    EXPECT_NE(os::uniqueTemporaryPath("IMG"), os::uniqueTemporaryPath("IMG"));
    setenv("TMPDIR", usual.value_or("/tmp").c_str(), 1);
}

TEST(Paths, TheModuleFolderIsThatOfTheBinary) {
    // /proc/self/exe is the running test binary, and `canonical` resolves the link. The folder
    // ends in a slash, so a file name can be added directly.
    EXPECT_EQ(os::moduleFolder(), std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/");
}

}  // namespace
}  // namespace Orvo::test
