// Saving as a host saves, over files and folders that the system guards: what may be replaced, what a replaced file
// keeps, what an interrupted save leaves, and what each refusal says.
#include <fcntl.h>
#include <linux/fs.h>
#include <orvo/CompoundProperties.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <span>

#include "codecs/Saves.h"
#include "jfif/BareJpeg.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

// One format, a scratch folder, and the two paths that a save fills in it. Members are initialised
// in the order written, so `format` and `folder` must stay above the paths built from them.
class Saving : public testing::TestWithParam<Format> {
protected:
    const Format& format = GetParam();
    ScratchFolder folder;
    std::string path = folder.path(format.file);
    std::string worldPath = folder.path(format.worldFile);
};

// Each test is named by what PrintTo() writes for its Format, so that text must be unique and hold
// only letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(, Saving, testing::ValuesIn(formats()), testing::PrintToStringParamName());

// With no older contents at stake, two renames are expected and no "fsync". Their order counts
// too: first the picture, then the world file.
TEST_P(Saving, ANewFileIsNotFlushedAndTakesItsNameBeforeItsWorldFile) {
    std::vector<std::string> events;
    disk().events = &events;
    save(format, path);
    // Ends the recording before the picture is read back, so the list holds only what save() asked
    // for and disk() keeps no pointer to a local vector.
    disk().events = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"name " + format.file, "name " + format.worldFile}));
    EXPECT_EQ(readBack(format, path), saved(format));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, format.worldFile}));
}

// Were the name moved to data that is not yet on the disk, a crash could lose the old picture and
// the new one together. Hence the flush must come before the rename, unlike for a new file.
TEST_P(Saving, AReplacedFileKeepsItsOwnerGroupAndModeAndIsFlushedBeforeItTakesTheName) {
    if (!format.replaces) GTEST_SKIP() << format.name << " never replaces a file";
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    writeFile(path, "old");
    ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::vector<std::string> events;
    disk().events = &events;
    // Without a place there is no world file, so one rename and one name in the folder are
    // expected.
    save(format, path, std::nullopt);
    disk().events = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"fsync", "name " + format.file}));
    EXPECT_EQ(statusOf(path), (Status{nobody, nobody, 0640}));
    EXPECT_EQ(readBack(format, path), saved(format));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{format.file});
}

TEST_P(Saving, AnImmutableFileIsNotReplaced) {
    if (!format.replaces) GTEST_SKIP() << format.name << " never replaces a file";
    writeFile(path, "old");
    const int file = open(path.c_str(), O_RDONLY);
    int flags = 0;
    ioctl(file, FS_IOC_GETFLAGS, &flags);
    // FS_IOC_SETFLAGS replaces all the flags of the file, so the bit is added to those just read.
    flags |= FS_IMMUTABLE_FL;
    // This takes a privilege and a file system that knows the flag. A failure is only remembered
    // here, so that the descriptor is closed before the test is skipped.
    const bool immutable = ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    if (immutable) {
        // An ASSERT that failed here would leave the test with the flag still set, and not even
        // root can remove an immutable file, so the scratch folder would stay behind.
        EXPECT_TRUE(refusedWith(FileIOException::AccessDenied,
                                "File Create Error: " + path + ": Operation not permitted",
                                [&] { save(format, path); }));
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(file, FS_IOC_SETFLAGS, &flags);
    }
    close(file);
    if (!immutable) GTEST_SKIP() << "this file system or user cannot make a file immutable";
    EXPECT_EQ(readFile(path), bytesOf("old"));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{format.file});
}

TEST_P(Saving, AnOrdinaryUserReplacesWhatTheyMayWriteAndItKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make files of other users, and become one";
    struct Target {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* reason;
    };
    // The user may write the last two as well, but could not give a new file their owner or group, as of a group that
    // the user has left, so they are written in place.
    const Target targets[] = {{"writable", nobody, nobody, 0640, nullptr},
                              {"mine", nobody, nobody, 0444, "Permission denied"},
                              {"roots", 0, 0, 0644, "Permission denied"},
                              {"open", 0, 0, 0666, nullptr},
                              {"shared", nobody, 0, 0664, nullptr}};
    // The folder belongs to the user, who could rename a new file over any target in it. A refusal
    // must therefore come from heeding the target's own mode: "mine" is 0444, and a bare rename
    // over it would succeed.
    ASSERT_EQ(chown(folder.path().c_str(), nobody, nobody), 0);
    // Formats that never replace a file get an empty span, so for them only the check of the
    // closed folder below remains.
    for (const Target& target : format.replaces ? std::span(targets) : std::span<const Target>()) {
        SCOPED_TRACE(target.name);
        const std::string file = folder.path(target.name + format.file.substr(1));
        writeFile(file, "old");
        ASSERT_EQ(chown(file.c_str(), target.owner, target.group), 0);
        ASSERT_EQ(chmod(file.c_str(), target.mode), 0);
        // The user is changed in a child, so that this process stays root and can give away the
        // next target.
        EXPECT_TRUE(inChild(becomeOrdinaryUser, [&] {
            if (!target.reason) {
                save(format, file);
                EXPECT_EQ(readBack(format, file), saved(format));
                // The save was georeferenced by default, so its world file has to go as well for
                // the folder to be empty below.
                std::filesystem::remove(folder.path(target.name + format.worldFile.substr(1)));
            } else {
                EXPECT_TRUE(refusedWith(FileIOException::AccessDenied,
                                        "File Create Error: " + file + ": " + target.reason,
                                        [&] { save(format, file); }));
            }
        }));
        if (target.reason) {
            EXPECT_EQ(readFile(file), bytesOf("old"));
        }
        EXPECT_EQ(statusOf(file), (Status{target.owner, target.group, target.mode}));
        std::filesystem::remove(file);
        EXPECT_TRUE(folder.isEmpty());
    }

    // A folder that takes no new file from the user.
    ASSERT_EQ(chown(folder.path().c_str(), 0, 0), 0);
    // Now no file at all can be made in the folder, not even a hidden one, and the message must
    // still name the target that the host asked for.
    EXPECT_TRUE(inChild(becomeOrdinaryUser, [&] {
        EXPECT_TRUE(refusedWith(FileIOException::AccessDenied, "File Create Error: " + path + ": Permission denied",
                                [&] { save(format, path); }));
    }));
    EXPECT_TRUE(folder.isEmpty());
}

// Cuts the save by an exception from the host's rows, by a kill, and by a limit on file sizes. The
// same save is then made again in the same folder, where remains of the cut one must not stand in
// its way.
TEST_P(Saving, AWriteCutAtAnyRowLeavesNeitherFileAndTheRetryWorks) {
    const int last = pixels().size.y - 1;
    const auto retry = [&] {
        save(format, path);
        EXPECT_EQ(readBack(format, path), saved(format));
        EXPECT_EQ(readFile(worldPath).size(), 228U);
        // Hidden names that a killed save left go with the folder, so the next isEmpty() speaks of
        // its own round alone.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directory(folder.path());
    };
    // Rows are looked at before they are copied, so a cut at row 0 comes before the writer has any
    // pixels, and one at the last row when a single row is wanting.
    for (const int cut : {0, last / 2, last}) {
        SCOPED_TRACE(cut);
        LookedAtRows throwing([&](int row) {
            if (row == cut) fail<FormatCodecException>("the host's rows failed", FormatCodecException::InvalidArgument);
        });
        EXPECT_TRUE(
            throws<FormatCodecException>(FormatCodecException::InvalidArgument, [&] { save(format, path, throwing); }));
        EXPECT_TRUE(folder.isEmpty());
        retry();

        // A crash can leave the hidden names, but never the target's nor its world file's.
        const int status = statusOfChild([] { return true; },
                                         [&] {
                                             LookedAtRows killing([&](int row) {
                                                 // SIGKILL cannot be caught, so no destructor of the
                                                 // child runs, and the folder shows what a crash at
                                                 // that row leaves.
                                                 if (row == cut) raise(SIGKILL);
                                             });
                                             save(format, path, killing);
                                         });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_FALSE(folder.has(format.file));
        EXPECT_FALSE(folder.has(format.worldFile));
        retry();
    }
    // The world file, of 228 bytes, fits; the picture does not.
    for (const std::uint64_t room : {std::uint64_t{300}, std::uint64_t{600}}) {
        SCOPED_TRACE(room);
        // The limit lives inside the lambda and ends with it, so the retry writes freely. As 228
        // is below both 300 and 600, the error must name the picture, with the code Other and not
        // SideFile.
        EXPECT_TRUE(refusedWith(FileIOException::Other, "File Write Error: " + path + ": File too large", [&] {
            const FileSizeLimit limit(room);
            save(format, path);
        }));
        EXPECT_TRUE(folder.isEmpty());
        retry();
    }
}

// Brings about real errors of the system instead of setting disk(), and checks the whole message:
// the operation that failed, the target's path and the system's reason.
TEST_P(Saving, EachRefusalOfTheSystemIsNamed) {
    const auto refusedToMake = [&](const std::string& target, FileIOException::Code code, const std::string& reason) {
        return refusedWith(code, "File Create Error: " + target + ": " + reason, [&] { save(format, target); });
    };
    EXPECT_TRUE(
        refusedToMake(folder.path("none/" + format.file), FileIOException::PathNotFound, "No such file or directory"));
    EXPECT_TRUE(
        refusedToMake(folder.path(std::string(300, 'a') + format.file), FileIOException::Other, "File name too long"));
    EXPECT_TRUE(folder.isEmpty());

    // An open file can still be written after its name is gone, so the missing folder shows only
    // when the finished file is to take its name. That is why a rename error is expected, not a
    // write error.
    LookedAtRows removing([&](int row) {
        if (row == 20) std::filesystem::remove_all(folder.path());
    });
    EXPECT_TRUE(refusedWith(FileIOException::PathNotFound, "File Rename Error: " + path + ": No such file or directory",
                            [&] { save(format, path, removing); }));
    EXPECT_FALSE(std::filesystem::exists(folder.path()));
    std::filesystem::create_directory(folder.path());

    // The mount lives in the child's own namespace and vanishes with it, so this process finds the
    // folder empty at the end.
    EXPECT_TRUE(inChild([&] { return mountSmallDisk(folder.path(), 64 << 10); },
                        [&] {
                            // Takes all of the 65536 bytes. The save has no place, so it is the
                            // picture that finds no room.
                            writeFile(folder.path("filler"), Bytes(64 << 10));
                            EXPECT_TRUE(refusedWith(FileIOException::Other,
                                                    "File Write Error: " + path + ": No space left on device",
                                                    [&] { save(format, path, std::nullopt); }));
                            std::filesystem::remove(folder.path("filler"));
                            if (format.replaces) writeFile(path, "old");
                            ASSERT_TRUE(makeReadOnly(folder.path()));
                            if (format.replaces) {
                                EXPECT_TRUE(refusedWith(FileIOException::WriteProtected,
                                                        "File Create Error: " + path + ": Read-only file system",
                                                        [&] { save(format, path); }));
                            }
                            // A name that is new for every format, so those that never replace a
                            // file meet the read-only disk too.
                            EXPECT_TRUE(refusedToMake(folder.path("b" + format.file.substr(1)),
                                                      FileIOException::WriteProtected, "Read-only file system"));
                        }));
    EXPECT_TRUE(folder.isEmpty());
}

TEST_P(Saving, AWorldFileThatCannotBeReadOrFindsNoRoomIsSaidToBeSo) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can keep a file from another user";
    writeFile(worldPath, "1\n0\n0\n-1\n0\n0\n");
    // Permission bits do not keep root from reading, hence the child below. Its user gets the
    // folder, so that only the world file stands in the way.
    ASSERT_EQ(chmod(worldPath.c_str(), 0), 0);
    ASSERT_EQ(chown(folder.path().c_str(), nobody, nobody), 0);
    EXPECT_TRUE(inChild(becomeOrdinaryUser, [&] {
        EXPECT_TRUE(refusedWith(FileIOException::SideFile,
                                "File Create Error: " + worldPath + " exists, and cannot be read: Permission denied",
                                [&] { save(format, path); }));
    }));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{format.worldFile});
    std::filesystem::remove(worldPath);

    EXPECT_TRUE(inChild([&] { return mountSmallDisk(folder.path(), 64 << 10); },
                        [&] {
                            writeFile(folder.path("filler"), Bytes(64 << 10));
                            // The disk is as full as in the test before, but this save has a
                            // place. The error names the world file, so its 228 bytes are refused
                            // before the picture is.
                            EXPECT_TRUE(refusedWith(FileIOException::SideFile,
                                                    "File Write Error: " + worldPath + ": No space left on device",
                                                    [&] { save(format, path); }));
                            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"filler"});
                        }));
    EXPECT_TRUE(folder.isEmpty());
}

// The world file is not there when the save begins and appears at row 20, too late for a check at
// the start. It holds just what this save would write, so the save must succeed and leave those
// bytes.
TEST_P(Saving, AWorldFileOfTheseNumbersThatAppearsMeanwhileIsNoObstacle) {
    // What another save of the same picture writes.
    const std::string other = "b" + format.file.substr(1);
    const std::string otherWorld = "b" + format.worldFile.substr(1);
    save(format, folder.path(other));
    const Bytes numbers = readFile(folder.path(otherWorld));
    LookedAtRows appearing([&](int row) {
        if (row == 20) writeFile(worldPath, numbers);
    });
    save(format, path, appearing);
    EXPECT_EQ(readBack(format, path), saved(format));
    EXPECT_EQ(readFile(worldPath), numbers);
    std::vector<std::string> names{format.file, format.worldFile, other, otherWorld};
    std::ranges::sort(names);
    EXPECT_EQ(namesIn(folder), names);
}

// A host that copies a file frame by frame gets a frame to fill each time, and the reason when it cannot be written.
TEST(SavingTiff, AFrameAfterARefusalOrAFailedFrameIsStillOneToFill) {
    const Format& tiff = formats()[3];
    const ScratchFolder folder;
    const auto fill = [&](WriteImageFileInterface& writer) {
        auto frame = own(writer.createFrame());
        EXPECT_TRUE(frame);
        if (!frame) return frame;
        frame->setDimensions(pixels().size.y, pixels().size.x);
        frame->setDataModelKind(ColorKind::Rgb);
        frame->setDataBitsPerPixel(32);
        frame->setFileBitsPerPixel(24);
        return frame;
    };
    const std::string taken = folder.path("taken.tif");
    writeFile(taken, "old");
    const auto refused = own(tiff.codec.createWriteFile());
    // setFile() only answers false; the reason comes from writeFrame() as an exception. It is
    // asked for twice, as the first refusal must not use it up.
    EXPECT_FALSE(refused->setFile(FileSpecifier::onDisk(taken)));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto frame = fill(*refused);
        LookedAtRows rows;
        EXPECT_TRUE(refusedWith(FileIOException::AccessDenied, "File Create Error: " + taken + ": File exists",
                                [&] { refused->writeFrame(frame.get(), &rows); }));
    }
    EXPECT_EQ(readFile(taken), bytesOf("old"));

    const std::string path = folder.path("copy.tif");
    const auto writer = own(tiff.codec.createWriteFile());
    EXPECT_TRUE(writer->setFile(FileSpecifier::onDisk(path)));
    LookedAtRows failing([](int row) {
        if (row == 20) fail<FormatCodecException>("the host's rows failed", FormatCodecException::InvalidArgument);
    });
    const auto first = fill(*writer);
    EXPECT_TRUE(throws<FormatCodecException>(FormatCodecException::InvalidArgument,
                                             [&] { writer->writeFrame(first.get(), &failing); }));
    for (int frames = 1; frames <= 2; ++frames) {
        // A TIFF writer counts its frames, so the answers are 1 and then 2: the failed frame is
        // not counted.
        const auto frame = fill(*writer);
        LookedAtRows rows;
        EXPECT_EQ(writer->writeFrame(frame.get(), &rows), frames);
    }
    // The writer is still alive here, so the pages must be complete under the target's name after
    // writeFrame(), not only once the writer is gone.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> file(TIFFOpen(path.c_str(), "r"), TIFFClose);
    ASSERT_TRUE(file);
    EXPECT_EQ(TIFFNumberOfDirectories(file.get()), 2);
    EXPECT_EQ(readBack(tiff, path), pixels());
}

/// The PNG and JPEG writers replace files, and so can save a picture over itself.
class SavingOver : public Saving {
protected:
    /// Saves the picture over itself with all the properties that it has, as a converter does, and with those that
    /// `change` adds. Answers the pixels that the file should then hold.
    Raster saveOverItself(const std::function<void(WriteImageFileFrameInterface&)>& change = {}) {
        // This reader stays open throughout, since the writer takes its rows from the very file
        // that it replaces. The old contents must stay readable until the last row is copied.
        const auto reader = own(format.codec.openForRead(FileSpecifier::onDisk(path)));
        const auto source = own(reader->openFrame(0));
        const Raster before = readFrame(*own(own(format.codec.openForRead(FileSpecifier::onDisk(path)))->openFrame(0)));
        const auto rows = own(source->createRowIterator());
        const auto writer = own(format.codec.createWriteFile());
        writer->setFile(FileSpecifier::onDisk(path));
        const auto frame = own(writer->createFrame());
        frame->setDimensions(pixels().size.y, pixels().size.x);
        frame->setDataModelKind(ColorKind::Rgb);
        frame->setDataBitsPerPixel(32);
        frame->setFileBitsPerPixel(24);
        const auto properties = own(source->getProperties());
        for (const auto& property : properties->items()) frame->setProperty(property.get());
        if (change) change(*frame);
        writer->writeFrame(frame.get(), rows.get());
        // JPEG loses something at each encoding, so the old pixels are encoded and decoded once
        // more to get the expected ones, while PNG must give back pixels() exactly. A string_view
        // compares the text; two char pointers would compare addresses.
        return format.name == std::string_view("JPEG") ? decodeBare(encodeBare(before)) : pixels();
    }
};

// Relies on the order of formats(): the first two have to be the formats that replace files.
INSTANTIATE_TEST_SUITE_P(, SavingOver, testing::ValuesIn(std::vector(formats().begin(), formats().begin() + 2)),
                         testing::PrintToStringParamName());

// The second run meets the world file of the first, and must accept it because the numbers are the
// same.
TEST_P(SavingOver, AGeoreferencedPictureKeepsItsPixelsAndItsNumbers) {
    // As a conversion that runs again over its own targets.
    for (int run = 0; run < 2; ++run) EXPECT_EQ(save(format, path), 0);
    const std::vector<double> numbers = numbersOf(worldPath);
    // The fifth number is the x of the centre of the first pixel, not of its corner: 500000.25
    // becomes 500000.75.
    EXPECT_EQ(numbers[4], origin.x + 0.5);

    Raster expected = saveOverItself();
    EXPECT_EQ(readBack(format, path), expected);
    EXPECT_EQ(numbersOf(worldPath), numbers);

    // Shows that the next save really writes: a new density must change the bytes, but neither the
    // pixels nor the numbers.
    const Bytes unchanged = readFile(path);
    expected = saveOverItself([](WriteImageFileFrameInterface& frame) {
        const auto density = own(dynamic_cast<FormatCodecDensity*>(frame.createProperty(PropertyId::Density)));
        density->setDensity(300, 300);
        EXPECT_TRUE(frame.setProperty(density.get()));
    });
    EXPECT_NE(readFile(path), unchanged);
    EXPECT_EQ(readBack(format, path), expected);
    EXPECT_EQ(numbersOf(worldPath), numbers);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, format.worldFile}));
}

// A picture must not end up beside numbers that are not its own. Other numbers and text that holds
// none are refused alike, and both files keep their bytes.
TEST_P(SavingOver, AWorldFileWithOtherNumbersStopsTheSaveBeforeAnythingChanges) {
    save(format, path, std::nullopt);
    const Bytes picture = readFile(path);
    for (const std::string& other : {std::string("1\n0\n0\n-1\n100.5\n200.5\n"), std::string("not numbers")}) {
        writeFile(worldPath, other);
        EXPECT_TRUE(refusedWith(FileIOException::SideFile,
                                "File Create Error: " + worldPath + " exists, and does not hold these numbers",
                                [&] { save(format, path); }));
        EXPECT_EQ(readFile(path), picture);
        EXPECT_EQ(readFile(worldPath), bytesOf(other));
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, format.worldFile}));
    }
}

TEST_P(SavingOver, APictureOfSmallPixelsIsSavedAgainWithTheSameNumbers) {
    // As a converter makes it twice from a GeoTIFF in degrees, of pixels a third of a metre wide.
    const Raster picture({1500, 1500}, 32);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto writer = own(format.codec.createWriteFile());
        writer->setFile(FileSpecifier::onDisk(path));
        const auto frame = own(writer->createFrame());
        frame->setDimensions(picture.size.y, picture.size.x);
        frame->setDataModelKind(ColorKind::Rgb);
        frame->setDataBitsPerPixel(32);
        frame->setFileBitsPerPixel(24);
        // The correlation is borrowed from `defaults`, which must live until setProperty() has
        // been called; unlike a property from createProperty(), it is not passed to own().
        const auto defaults = own(frame->getDefaultProperties());
        auto* correlation = dynamic_cast<FormatCodecCorrelation*>(defaults->findById(PropertyId::Correlation));
        ASSERT_TRUE(correlation);
        correlation->setOrigin({11.123456789, 46.987654321, 0});
        correlation->setPixelSize({2.991919424e-6, 2.991919424e-6});
        EXPECT_TRUE(frame->setProperty(correlation));
        LookedAtRows rows({}, picture);
        EXPECT_EQ(writer->writeFrame(frame.get(), &rows), 0);
    }
    // Written with six decimals, the size would read 0.000003 and be off by 8e-9. The bound of
    // 1e-14 asks for about nine significant digits.
    EXPECT_NEAR(numbersOf(worldPath)[0], 2.991919424e-6, 1e-14);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, format.worldFile}));
}

}  // namespace
}  // namespace Orvo::test
