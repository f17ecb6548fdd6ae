#pragma once

#include <veltrane/Veltrane.h>

#include <optional>

#include "support/MemoryCodec.h"

namespace Orvo::test {

struct Disconnector {
    void operator()(ImagePipe* pipe) const { EXPECT_EQ(Veltrane::Disconnect(pipe), Veltrane::Success); }
};
using Pipe = std::unique_ptr<ImagePipe, Disconnector>;

/// What a buffer holds before a read.
inline constexpr std::uint8_t untouchedByte = 0xA5;
inline constexpr std::uint32_t untouched = 0xA5A5A5A5;

/// A read into a buffer of the region's size. Sizes of 0 stand for the image's own, and for the target's.
struct Request {
    int layout = Veltrane::RgbaLayout;
    Vector2i target{};
    int quality = Veltrane::FastQuality;
    Vector2i offset{};
    Vector2i region{};
    int flags = 0;
};

/// Nothing when the read fails, which must leave the buffer untouched.
std::optional<Raster> view(ImagePipe& pipe, Request request = {});
/// The same read, as the whole buffer that it leaves, padding included.
std::optional<Bytes> bufferOf(ImagePipe& pipe, Request request = {});
/// The bytes of each of a buffer's rows beyond its pixels.
Bytes paddingOf(const Bytes& buffer, const Raster& pixels);
void setColor(ImagePipe& pipe, Veltrane::ColorRole role, std::uint32_t color);
std::uint32_t colorOf(ImagePipe& pipe, Veltrane::ColorRole role);

ImageFormatCodec& codecNamed(std::string_view name);
/// Opaque RGB pixels as a file of that format.
Bytes encoded(std::string_view format, const Raster& pixels);

/// Gives the module a temporary folder of its own, and checks that neither a file nor a descriptor is left behind.
class HostTest : public testing::Test {
protected:
    HostTest();
    ~HostTest() override;

    /// A host's codec, which starts every test with its defaults.
    static MemoryCodec& memoryCodec();
    /// Throws when it fails.
    static Pipe connect(std::string path);
    static Pipe connect(Bytes file);
    static Pipe connect(const Raster& pixels, ColorKind kind);

    ScratchFolder scratch;
    ScratchFolder temporary;

private:
    std::optional<std::string> formerTemporary_;
    std::ptrdiff_t descriptors_;
};

}  // namespace Orvo::test
