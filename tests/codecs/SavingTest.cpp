// Saving as a host saves, over files and folders that the system guards: what may be replaced, what a replaced file
// keeps, what an interrupted save leaves, and what each refusal says.
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <orvo/CompoundProperties.h>
#include <orvo/Correlation.h>
#include <png.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <sstream>

#include "codecs/bmp/BmpFormatCodec.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "jfif/BareJpeg.h"
#include "png/BarePng.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

/// What the program has asked of the disk, while a test listens.
std::vector<std::string>* diskEvents = nullptr;

void note(const std::string& event) {
    if (diskEvents) diskEvents->push_back(event);
}

}  // namespace
}  // namespace Orvo::test

// The program's own definitions take the place of the system's, and pass the calls on.
extern "C" {

int fsync(int descriptor) {
    static const auto system = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    Orvo::test::note("fsync");
    return system(descriptor);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto system =
        reinterpret_cast<int (*)(int, const char*, int, const char*)>(dlsym(RTLD_NEXT, "renameat"));
    Orvo::test::note(std::string("name ") + to);
    return system(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static const auto system =
        reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned)>(dlsym(RTLD_NEXT, "renameat2"));
    Orvo::test::note(std::string("name ") + to);
    return system(fromFolder, from, toFolder, to, flags);
}
}

namespace Orvo::test {
namespace {

constexpr uid_t nobody = 65534;

struct Format {
    const char* name;
    ImageFormatCodec& codec;
    std::string file;
    std::string worldFile;
    bool replaces;  ///< a file of the target's name, which BMP and TIFF never do
};

void PrintTo(const Format& format, std::ostream* out) {
    *out << format.name;
}

const std::vector<Format>& formats() {
    static PngFormatCodec png;
    static JfifFormatCodec jpeg;
    static BmpFormatCodec bmp;
    static TiffFormatCodec tiff;
    static const std::vector<Format> all{{"PNG", png, "a.png", "a.pnw", true},
                                         {"JPEG", jpeg, "a.jpg", "a.jpw", true},
                                         {"BMP", bmp, "a.bmp", "a.bmw", false},
                                         {"TIFF", tiff, "a.tif", "a.tiw", false}};
    return all;
}

const Raster& pixels() {
    static const Raster noise = Raster::opaqueNoise({48, 40});
    return noise;
}

constexpr Vector3d origin{500'000.25, 4'200'000.75, 0};

/// Hands the rows of pixels() to a writer, and calls `look` before each with its number.
class LookedAtRows final : public RasterIterator {
public:
    explicit LookedAtRows(std::function<void(int)> look = {}) : RasterIterator(pixels()), look_(std::move(look)) {}

    void copyRow(DataBuffer& row) override {
        if (look_) look_(row_);
        ++row_;
        RasterIterator::copyRow(row);
    }
    void rewind() override {
        row_ = 0;
        RasterIterator::rewind();
    }

private:
    std::function<void(int)> look_;
    int row_ = 0;
};

void setOrigin(WriteImageFileFrameInterface& frame, const Vector3d& place) {
    const auto defaults = own(frame.getDefaultProperties());
    auto* correlation = dynamic_cast<FormatCodecCorrelation*>(defaults->findById(PropertyId::Correlation));
    ASSERT_TRUE(correlation);
    correlation->setOrigin(place);
    EXPECT_TRUE(frame.setProperty(correlation));
}

/// Saves pixels() through `rows` as an RGB picture at `path`, georeferenced unless `place` is empty. Answers what
/// writeFrame() answers, or nothing when the writer has no frame for it.
std::optional<int> save(const Format& format, const std::string& path, RowIteratorInterface& rows,
                        const std::optional<Vector3d>& place = origin) {
    const auto writer = own(format.codec.createWriteFile());
    writer->setFile(FileSpecifier::onDisk(path));
    const auto frame = own(writer->createFrame());
    if (!frame) return std::nullopt;
    frame->setDimensions(pixels().size.y, pixels().size.x);
    frame->setDataModelKind(ColorKind::Rgb);
    frame->setDataBitsPerPixel(32);
    frame->setFileBitsPerPixel(24);
    if (place) setOrigin(*frame, *place);
    return writer->writeFrame(frame.get(), &rows);
}

std::optional<int> save(const Format& format, const std::string& path, const std::optional<Vector3d>& place = origin) {
    LookedAtRows rows;
    return save(format, path, rows, place);
}

/// R, G, B and 255 for each pixel, as the format's own library reads the file. BMP has none, so its reader stands in.
Raster readBack(const Format& format, const std::string& path) {
    const Bytes file = readFile(path);
    if (format.name == std::string_view("PNG")) return decodedByLibpng(file);
    if (format.name == std::string_view("JPEG")) return decodeBare(file);
    if (format.name == std::string_view("TIFF")) {
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        EXPECT_TRUE(tiff);
        if (!tiff) return {};
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
        Raster raster({int(width), int(height)}, 32);
        EXPECT_TRUE(TIFFReadRGBAImageOriented(tiff.get(), width, height,
                                              reinterpret_cast<std::uint32_t*>(raster.row(0)), ORIENTATION_TOPLEFT));
        return raster;
    }
    const auto reader = own(format.codec.openForRead(FileSpecifier::onDisk(path)));
    Raster raster = readFrame(*own(reader->openFrame(0)));
    for (int y = 0; y < raster.size.y; ++y)
        for (int x = 0; x < raster.size.x; ++x) raster.set(x, y, raster.at(x, y) | 0xFF000000);
    return raster;
}

/// What a file of pixels() reads back as.
Raster saved(const Format& format) {
    return format.name == std::string_view("JPEG") ? decodeBare(encodeBare(pixels())) : pixels();
}

/// The six numbers of a world file.
std::vector<double> numbersOf(const std::string& path) {
    const Bytes bytes = readFile(path);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::vector<double> numbers(6);
    for (double& number : numbers) lines >> number;
    return numbers;
}

struct Status {
    uid_t owner;
    gid_t group;
    mode_t mode;

    bool operator==(const Status&) const = default;
};

void PrintTo(const Status& status, std::ostream* out) {
    *out << status.owner << ":" << status.group << " " << std::oct << status.mode << std::dec;
}

Status statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

/// The names in the folder, hidden ones too.
std::vector<std::string> namesIn(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

/// Whether `work` throws FileIOException with that code and message.
template <class Work>
testing::AssertionResult refusedWith(FileIOException::Code code, const std::string& message, Work&& work) {
    return throws<FileIOException>(code, work, message);
}

constexpr int unprepared = 2;

/// Runs `work` in a child process, once `prepare` has answered that it could set the child up, and answers how the
/// child ended: with 0 when all its expectations held.
int statusOfChild(const std::function<bool()>& prepare, const std::function<void()>& work) {
    std::cout << std::flush;
    const pid_t child = fork();
    if (child == 0) {
        if (!prepare()) _exit(unprepared);
        work();
        std::cout << std::flush;
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

/// The same, and whether the child ended well. Where it could not be set up, its part is skipped with a message.
testing::AssertionResult inChild(const std::function<bool()>& prepare, const std::function<void()>& work) {
    const int status = statusOfChild(prepare, work);
    if (WIFEXITED(status) && WEXITSTATUS(status) == unprepared) {
        std::cout << "The child could not be set up, so its part was not tried.\n";
        return testing::AssertionSuccess();
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the child ended with status " << status;
}

bool becomeNobody() {
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

/// A folder of its own file system, of `bytes` at most, in a mount namespace of the child's own.
bool mountSmallDisk(const std::string& folder, std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool makeReadOnly(const std::string& folder) {
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

class Saving : public testing::TestWithParam<Format> {
protected:
    const Format& format = GetParam();
    ScratchFolder folder;
    std::string path = folder.path(format.file);
    std::string worldPath = folder.path(format.worldFile);
};

INSTANTIATE_TEST_SUITE_P(, Saving, testing::ValuesIn(formats()), testing::PrintToStringParamName());

TEST_P(Saving, ANewFileIsNotFlushedAndTakesItsNameBeforeItsWorldFile) {
    std::vector<std::string> events;
    diskEvents = &events;
    save(format, path);
    diskEvents = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"name " + format.file, "name " + format.worldFile}));
    EXPECT_EQ(readBack(format, path), saved(format));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{format.file, format.worldFile}));
}

TEST_P(Saving, AReplacedFileKeepsItsOwnerGroupAndModeAndIsFlushedBeforeItTakesTheName) {
    if (!format.replaces) GTEST_SKIP() << format.name << " never replaces a file";
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    writeFile(path, "old");
    ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::vector<std::string> events;
    diskEvents = &events;
    save(format, path, std::nullopt);
    diskEvents = nullptr;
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
    flags |= FS_IMMUTABLE_FL;
    const bool immutable = ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    if (immutable) {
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

TEST_P(Saving, AnOrdinaryUserReplacesOnlyWhatTheyMayWriteAndGiveBack) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make files of other users, and become one";
    struct Target {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* reason;
    };
    // The user may write the last two as well, but could not give them back to their owner or group.
    const Target targets[] = {{"writable", nobody, nobody, 0640, nullptr},
                              {"mine", nobody, nobody, 0444, "Permission denied"},
                              {"roots", 0, 0, 0644, "Permission denied"},
                              {"open", 0, 0, 0666, "Operation not permitted"},
                              {"shared", nobody, 0, 0664, "Operation not permitted"}};
    ASSERT_EQ(chown(folder.path().c_str(), nobody, nobody), 0);
    for (const Target& target : format.replaces ? std::span(targets) : std::span<const Target>()) {
        SCOPED_TRACE(target.name);
        const std::string file = folder.path(target.name + format.file.substr(1));
        writeFile(file, "old");
        ASSERT_EQ(chown(file.c_str(), target.owner, target.group), 0);
        ASSERT_EQ(chmod(file.c_str(), target.mode), 0);
        EXPECT_TRUE(inChild(becomeNobody, [&] {
            if (!target.reason) {
                save(format, file);
                EXPECT_EQ(readBack(format, file), saved(format));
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
    EXPECT_TRUE(inChild(becomeNobody, [&] {
        if (format.name == std::string_view("TIFF")) {
            EXPECT_EQ(save(format, path), std::nullopt);
        } else {
            EXPECT_TRUE(refusedWith(FileIOException::AccessDenied, "File Create Error: " + path + ": Permission denied",
                                    [&] { save(format, path); }));
        }
    }));
    EXPECT_TRUE(folder.isEmpty());
}

TEST_P(Saving, AWriteCutAtAnyRowLeavesNeitherFileAndTheRetryWorks) {
    const int last = pixels().size.y - 1;
    const auto retry = [&] {
        save(format, path);
        EXPECT_EQ(readBack(format, path), saved(format));
        EXPECT_EQ(readFile(worldPath).size(), 228U);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directory(folder.path());
    };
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
        EXPECT_TRUE(refusedWith(FileIOException::Other, "File Write Error: " + path + ": File too large", [&] {
            const FileSizeLimit limit(room);
            save(format, path);
        }));
        EXPECT_TRUE(folder.isEmpty());
        retry();
    }
}

TEST_P(Saving, EachRefusalOfTheSystemIsNamed) {
    const bool tiff = format.name == std::string_view("TIFF");
    // A TIFF writer that has no file makes no frame, and so counts none.
    const auto refusedToMake = [&](const std::string& target, FileIOException::Code code, const std::string& reason) {
        if (tiff) return testing::AssertionResult(save(format, target) == std::nullopt);
        return refusedWith(code, "File Create Error: " + target + ": " + reason, [&] { save(format, target); });
    };
    EXPECT_TRUE(
        refusedToMake(folder.path("none/" + format.file), FileIOException::PathNotFound, "No such file or directory"));
    EXPECT_TRUE(
        refusedToMake(folder.path(std::string(300, 'a') + format.file), FileIOException::Other, "File name too long"));
    EXPECT_TRUE(folder.isEmpty());

    LookedAtRows removing([&](int row) {
        if (row == 20) std::filesystem::remove_all(folder.path());
    });
    EXPECT_TRUE(refusedWith(FileIOException::PathNotFound, "File Rename Error: " + path + ": No such file or directory",
                            [&] { save(format, path, removing); }));
    EXPECT_FALSE(std::filesystem::exists(folder.path()));
    std::filesystem::create_directory(folder.path());

    EXPECT_TRUE(inChild([&] { return mountSmallDisk(folder.path(), 64 << 10); },
                        [&] {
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
                            EXPECT_TRUE(refusedToMake(folder.path("b" + format.file.substr(1)),
                                                      FileIOException::WriteProtected, "Read-only file system"));
                        }));
    EXPECT_TRUE(folder.isEmpty());
}

/// The PNG and JPEG writers replace files, and so can save a picture over itself.
class SavingOver : public Saving {
protected:
    /// Saves the picture over itself with all the properties that it has, as a converter does, and with those that
    /// `change` adds. Answers the pixels that the file should then hold.
    Raster saveOverItself(const std::function<void(WriteImageFileFrameInterface&)>& change = {}) {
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
        return format.name == std::string_view("JPEG") ? decodeBare(encodeBare(before)) : pixels();
    }
};

INSTANTIATE_TEST_SUITE_P(, SavingOver, testing::ValuesIn(std::vector(formats().begin(), formats().begin() + 2)),
                         testing::PrintToStringParamName());

TEST_P(SavingOver, AGeoreferencedPictureKeepsItsPixelsAndItsNumbers) {
    // As a conversion that runs again over its own targets.
    for (int run = 0; run < 2; ++run) EXPECT_EQ(save(format, path), 0);
    const std::vector<double> numbers = numbersOf(worldPath);
    EXPECT_EQ(numbers[4], origin.x + 0.5);

    Raster expected = saveOverItself();
    EXPECT_EQ(readBack(format, path), expected);
    EXPECT_EQ(numbersOf(worldPath), numbers);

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

}  // namespace
}  // namespace Orvo::test
