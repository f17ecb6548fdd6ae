/*
 * Drives the module as a host would: it connects a pipe, reads a region into a prefilled buffer
 * and turns that into a raster, or into nothing when the read fails. The fixture points TMPDIR at
 * a scratch folder while a test runs, resets the one codec that tests share, and compares
 * descriptor counts at the end.
 */
#include "Host.h"

#include <cstdlib>

namespace Orvo::test {
namespace {

// The iterator's own descriptor is counted too, but in both of the counts that are compared, so it
// cancels out.
std::ptrdiff_t openDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

// The pipe comes by reference because Connect fills it within another argument of the same call. A
// copy could be taken before that, while the pointer is still null.
Pipe connected(long status, ImagePipe* const& pipe) {
    if (status != Veltrane::Success) throw std::runtime_error("cannot connect");
    return Pipe(pipe);
}

/// The buffer that a read into pixels of that size is given, filled with untouchedByte.
Bytes bufferFor(const Raster& pixels) {
    // Rows are padded to a multiple of 8 bytes: 9 pixels of 32 bits take 36 bytes and get a stride
    // of 40.
    const std::size_t stride = (pixels.rowBytes() + 7) / 8 * 8;
    return Bytes(stride * pixels.size.y, untouchedByte);
}

// Fills the sizes into the caller's request as well. The target comes first, since an unset region
// takes its size from it.
Raster pixelsFor(ImagePipe& pipe, Request& request) {
    if (request.target == Vector2i()) request.target = pipe.size();
    if (request.region == Vector2i()) request.region = request.target;
    return {request.region, request.layout == Veltrane::BitonalLayout ? 1
                            : request.layout < Veltrane::RgbaLayout   ? 8
                                                                      : 32};
}

}  // namespace

std::optional<Bytes> bufferOf(ImagePipe& pipe, Request request) {
    const Raster pixels = pixelsFor(pipe, request);
    const Bytes before = bufferFor(pixels);
    Bytes memory = before;
    void* buffer = memory.data();
    const long status = pipe.read(request.target, request.offset.x, request.offset.y, pixels.size.x, pixels.size.y,
                                  request.quality, request.layout, &buffer, 0, 0, 0, 0, request.flags);
    if (status != Veltrane::Success) {
        EXPECT_EQ(status, Veltrane::Failure);
        // A failed read may not have changed a single byte.
        EXPECT_EQ(memory, before);
        return std::nullopt;
    }
    return memory;
}

std::optional<Raster> view(ImagePipe& pipe, Request request) {
    Raster pixels = pixelsFor(pipe, request);
    const std::optional<Bytes> memory = bufferOf(pipe, request);
    if (!memory) return std::nullopt;
    // Dividing the buffer by its rows gives back the stride, padding included, so the rounding
    // rule stays in bufferFor alone.
    const std::size_t stride = memory->size() / pixels.size.y;
    for (int y = 0; y < pixels.size.y; ++y) pixels.setRow(y, &(*memory)[y * stride]);
    return pixels;
}

Bytes paddingOf(const Bytes& buffer, const Raster& pixels) {
    const std::size_t stride = buffer.size() / pixels.size.y;
    Bytes padding;
    for (int y = 0; y < pixels.size.y; ++y)
        padding.insert(padding.end(), buffer.begin() + y * stride + pixels.rowBytes(),
                       buffer.begin() + (y + 1) * stride);
    return padding;
}

void setColor(ImagePipe& pipe, Veltrane::ColorRole role, std::uint32_t color) {
    EXPECT_EQ(pipe.setColor(role, reinterpret_cast<const unsigned char*>(&color)), Veltrane::Success);
}

std::uint32_t colorOf(ImagePipe& pipe, Veltrane::ColorRole role) {
    std::uint32_t color = 0;
    EXPECT_EQ(pipe.getColor(role, reinterpret_cast<unsigned char*>(&color)), Veltrane::Success);
    return color;
}

ImageFormatCodec& codecNamed(std::string_view name) {
    for (unsigned index = 0; index < Veltrane::GetNumCodecs(); ++index)
        if (StringBuffer text; Veltrane::GetCodec(index)->getName(text) && text.text() == name)
            return *Veltrane::GetCodec(index);
    throw std::runtime_error("no such codec");
}

Bytes encoded(std::string_view format, const Raster& pixels) {
    const ScratchFolder folder;
    {
        // The inner block destroys the frame and then the writer before the file is read back, so
        // whatever they write at their end is in it.
        const auto writer = own(codecNamed(format).createWriteFile());
        writer->setFile(folder.file("image"));
        const auto frame = own(writer->createFrame());
        frame->setDimensions(pixels.size.y, pixels.size.x);
        frame->setDataModelKind(ColorKind::Rgb);
        frame->setDataBitsPerPixel(32);
        frame->setFileBitsPerPixel(24);
        RasterIterator rows(pixels);
        writer->writeFrame(frame.get(), &rows);
    }
    return readFile(folder.path("image"));
}

// The scratch folders are members declared before the count, so they exist when it is taken. The
// former TMPDIR is copied because setenv may invalidate the pointer from getenv.
HostTest::HostTest() : descriptors_(openDescriptors()) {
    if (const char* former = std::getenv("TMPDIR")) formerTemporary_ = former;
    setenv("TMPDIR", temporary.path().c_str(), 1);
    memoryCodec() = MemoryCodec();
}

HostTest::~HostTest() {
    // A variable that was not set before is removed again, not left empty. The folder itself is a
    // member and outlives this body, so it can still be checked.
    formerTemporary_ ? setenv("TMPDIR", formerTemporary_->c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_TRUE(temporary.isEmpty());
    EXPECT_EQ(openDescriptors(), descriptors_);
}

MemoryCodec& HostTest::memoryCodec() {
    // The module deletes registered codecs when it is unloaded, so this one lives on the heap and
    // is not deleted here.
    static auto* const codec = new MemoryCodec;
    Veltrane::RegisterFormatCodec(codec);
    return *codec;
}

Pipe HostTest::connect(std::string path) {
    ImagePipe* pipe = nullptr;
    return connected(Veltrane::Connect(path.data(), pipe), pipe);
}

// The bytes are gone once this returns, so a pipe that is read later must not depend on them.
Pipe HostTest::connect(Bytes file) {
    ImagePipe* pipe = nullptr;
    return connected(Veltrane::Connect(file.data(), file.size(), pipe), pipe);
}

// Frames and kind must be in place before the connection. A property that a test has set on the
// codec beforehand stays as it is.
Pipe HostTest::connect(const Raster& pixels, ColorKind kind) {
    memoryCodec().frames = {pixels};
    memoryCodec().colorKind = kind;
    return connect(std::string(MemoryCodec::file().path().text()));
}

}  // namespace Orvo::test
