/*
 * Saves pictures through each codec, watches and disturbs the system calls beneath, and reads the
 * results back. The functions with C linkage take the place of the C library's: they consult the
 * one state that disk() hands out, then pass the call on to the real function. save() drives a
 * codec's writer, readBack() decodes the file, and saved() tells what that should give. The
 * remaining functions describe files and folders, or set up disks that are small or read-only.
 */
#include "codecs/Saves.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

void note(const std::string& event) {
    if (disk().events) disk().events->push_back(event);
}

template <class Function>
Function* systems(const char* name) {
    // RTLD_NEXT looks only in the objects loaded after this one. An ordinary lookup could find the
    // replacement below, which would then call itself without end.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Made on first use, so a replaced call that comes early in the program still finds it ready. The
// whole process shares it, so a change holds until it is undone.
DiskSeam& disk() {
    static DiskSeam seam;
    return seam;
}

}  // namespace Orvo::test

extern "C" {

int fsync(int descriptor) {
    static const auto system = Orvo::test::systems<int(int)>("fsync");
    // Noted before the call, so the list shows attempts, including those that fail.
    Orvo::test::note("fsync");
    return system(descriptor);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto system = Orvo::test::systems<int(int, const char*, int, const char*)>("renameat");
    Orvo::test::note(std::string("name ") + to);
    return system(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static const auto system = Orvo::test::systems<int(int, const char*, int, const char*, unsigned)>("renameat2");
    // EINVAL is the kernel's answer where a file system does not support the flag. Renames without
    // the flag still pass, and a refused swap leaves no event.
    if (Orvo::test::disk().refuseSwaps && (flags & RENAME_EXCHANGE) != 0) {
        errno = EINVAL;
        return -1;
    }
    Orvo::test::note(std::string("name ") + to);
    return system(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto system = Orvo::test::systems<int(int, const char*, int, const char*, int)>("linkat");
    if (Orvo::test::disk().refuseLinks) {
        // EPERM is what link calls give on a file system without hard links.
        errno = EPERM;
        return -1;
    }
    return system(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path) {
    static const auto system = Orvo::test::systems<int(const char*)>("unlink");
    // The hook runs while the file still exists, so a test can replace the file or end the process
    // at that moment. A hook that removes a file itself comes back in here.
    if (Orvo::test::disk().beforeRemoving) Orvo::test::disk().beforeRemoving(path);
    return system(path);
}

int unlinkat(int folder, const char* name, int flags) {
    static const auto system = Orvo::test::systems<int(int, const char*, int)>("unlinkat");
    if (Orvo::test::disk().beforeRemoving) Orvo::test::disk().beforeRemoving(name);
    return system(folder, name, flags);
}
}

namespace Orvo::test {

void LookedAtRows::copyRow(DataBuffer& row) {
    // The hook gets the number of the row, from 0, before it is copied. If it throws, neither the
    // count nor the rows move on.
    if (look_) look_(row_);
    ++row_;
    RasterIterator::copyRow(row);
}

void LookedAtRows::rewind() {
    row_ = 0;
    RasterIterator::rewind();
}

std::vector<Format> replacingFormats() {
    std::vector<Format> replacing;
    std::ranges::copy_if(formats(), std::back_inserter(replacing), &Format::replaces);
    return replacing;
}

// GoogleTest finds this by its name and also builds the names of parameterized tests from it, so a
// format's name may hold only letters, digits and underscores.
void PrintTo(const Format& format, std::ostream* out) {
    *out << format.name;
}

const std::vector<Format>& formats() {
    static PngFormatCodec png;
    static JfifFormatCodec jpeg;
    static BmpFormatCodec bmp;
    static TiffFormatCodec tiff;
    // The last value marks the formats that replacingFormats() keeps, here PNG and JPEG.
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

void setOrigin(WriteImageFileFrameInterface& frame, const Vector3d& place) {
    const auto defaults = own(frame.getDefaultProperties());
    auto* correlation = dynamic_cast<FormatCodecCorrelation*>(defaults->findById(PropertyId::Correlation));
    // A failed assertion leaves only this function; the caller goes on to write the frame without
    // the origin.
    ASSERT_TRUE(correlation);
    correlation->setOrigin(place);
    EXPECT_TRUE(frame.setProperty(correlation));
}

// Gives nothing if the writer makes no frame, and otherwise the result of writeFrame(). The rows
// hold 32 bits per pixel and the file 24.
std::optional<int> save(const Format& format, const std::string& path, RowIteratorInterface& rows,
                        const std::optional<Vector3d>& place) {
    const auto writer = own(format.codec.createWriteFile());
    writer->setFile(FileSpecifier::onDisk(path));
    const auto frame = own(writer->createFrame());
    if (!frame) return std::nullopt;
    frame->setDimensions(rows.getNumRows(), rows.getNumColumns());
    frame->setDataModelKind(ColorKind::Rgb);
    frame->setDataBitsPerPixel(32);
    frame->setFileBitsPerPixel(24);
    if (place) setOrigin(*frame, *place);
    return writer->writeFrame(frame.get(), &rows);
}

std::optional<int> save(const Format& format, const std::string& path, const std::optional<Vector3d>& place) {
    LookedAtRows rows;
    return save(format, path, rows, place);
}

// PNG, JPEG and TIFF files are decoded without the codec under test, so that a mistake shared by
// its reader and writer cannot hide. BMP files go through the codec itself.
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
        // libtiff puts the bottom row first unless told otherwise. It fills width times height
        // words without gaps, which the raster's rows have to match.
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

// JPEG loses detail, so its result is compared with the same pixels after a bare encoding and
// decoding. This holds only while the codec compresses as encodeBare() does.
Raster saved(const Format& format) {
    return format.name == std::string_view("JPEG") ? decodeBare(encodeBare(pixels())) : pixels();
}

std::vector<double> numbersOf(const std::string& path) {
    const Bytes bytes = readFile(path);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    // Starts as six zeros, so numbers that the file lacks read as 0.
    std::vector<double> numbers(6);
    for (double& number : numbers) lines >> number;
    return numbers;
}

void PrintTo(const Status& status, std::ostream* out) {
    *out << status.owner << ":" << status.group << " " << std::oct << status.mode << std::dec;
}

Status statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // Drops the file type and keeps the permissions with the set-ID and sticky bits: 0100644
    // becomes 0644. stat() follows links, so a link gives its target's status.
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

std::vector<std::string> namesIn(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, and the tests compare whole lists.
    std::ranges::sort(names);
    return names;
}

// The order matters: the process first gets mounts of its own, then cuts them off from the
// system's, and only then mounts the disk, which so stays unseen outside. It needs the right to
// mount and changes the calling process for good, so it belongs in a child.
bool mountSmallDisk(const std::string& folder, std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Works only on a mount point, such as a folder given to mountSmallDisk(), and fails while a file
// there is open for writing.
bool makeReadOnly(const std::string& folder) {
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace Orvo::test
