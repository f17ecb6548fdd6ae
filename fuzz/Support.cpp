/*
 * Gives the fuzzers their common tools: checks that abort, temporary files, repeatable noise and a
 * writer of pictures. writeImage() finds a codec by name, describes each frame to it, applies the
 * caller's settings last and passes a NoisyRows as the source of the pixels. The random generators
 * start from the same state in every run, so the same calls give the same noise. A library
 * exception while writing is absorbed there, while a broken promise ends the process through
 * require().
 */
#include "Support.h"

#include <orvo/CompoundProperties.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

namespace Orvo::fuzz {
namespace {

class ScratchFolder {
public:
    // mkdtemp() replaces the six X in place, so `path` has to hold the template by now; members
    // are initialised before this body runs, wherever they are declared.
    ScratchFolder() { require(mkdtemp(path.data()) != nullptr, "a scratch folder can be made"); }
    ~ScratchFolder() { std::filesystem::remove_all(path); }

    std::string path = std::filesystem::temp_directory_path() / "veltrane-fuzz-XXXXXX";
};

class NoisyRows final : public RowIteratorInterface {
public:
    NoisyRows(const Vector2i& size, int bits, std::uint8_t mask) : size_(size), bits_(bits), mask_(mask) {}

    // Rounds up to whole bytes: 19 pixels take 3 bytes at 1 bit and 76 at 32 bits.
    int getRowBytes() override { return (size_.x * bits_ + 7) / 8; }
    void copyRow(DataBuffer& row) override {
        // Runs give each coder something to shorten, and keep a large picture's file small.
        std::uint8_t value = 0;
        for (int i = 0; i < getRowBytes(); ++i) {
            // Only the first 16 bytes of the first 16 rows can change the value, each with an even
            // chance. The rest of a row repeats its last value, and rows from 16 on are all 0.
            if (i < 16 && y_ < 16 && dice_() % 2 == 0) value = dice_() & mask_;
            row.data()[i] = value;
        }
    }
    bool nextRow() override { return ++y_ < size_.y; }
    int getNumRows() override { return size_.y; }
    int getNumColumns() override { return size_.x; }
    void rewind() override { y_ = 0; }
    bool finish() override { return true; }

private:
    Vector2i size_;
    int bits_;
    std::uint8_t mask_;
    int y_ = 0;
    std::minstd_rand dice_;
};

}  // namespace

void require(bool holds, const char* promise) {
    if (holds) return;
    std::cerr << "Broken promise: " << promise << '\n';
    std::abort();
}

std::size_t bufferBytes(int layout, const Vector2i& size) {
    const std::size_t bits = layout == Veltrane::BitonalLayout ? 1 : layout < Veltrane::RgbaLayout ? 8 : 32;
    // Rows are padded to 64 bits: 19 pixels of 8 bits are 152 bits, so 3 words or 24 bytes.
    return (size.x * bits + 63) / 64 * 8 * size.y;
}

std::string scratchPath(std::string_view name) {
    static const ScratchFolder folder;
    return std::filesystem::path(folder.path) / name;
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::remove(path);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    require(file.flush().good(), "a file can be written");
}

Bytes noise(std::size_t count) {
    Bytes bytes(count);
    std::generate(bytes.begin(), bytes.end(), std::minstd_rand());
    return bytes;
}

ImageFormatCodec& codecNamed(std::string_view name) {
    for (unsigned index = 0;; ++index) {
        ImageFormatCodec* codec = Veltrane::GetCodec(index);
        require(codec != nullptr, "the codec is built in");
        if (StringBuffer text; codec->getName(text) && text.text() == name) return *codec;
    }
}

bool writeImage(const std::string& path, std::string_view format, const Depth& depth, const Vector2i& size,
                const Settings& settings, int frames) {
    std::filesystem::remove(path);
    const int dataBits = depth.bits == 1 ? 1 : depth.bits <= 8 ? 8 : 32;
    bool written = false;
    allowRefusal([&] {
        const auto writer = own(codecNamed(format).createWriteFile());
        writer->setFile(FileSpecifier::onDisk(path));
        for (int count = 1; count <= frames; ++count) {
            const auto frame = own(writer->createFrame());
            frame->setDimensions(size.y, size.x);
            frame->setDataModelKind(depth.kind);
            frame->setDataBitsPerPixel(dataBits);
            frame->setFileBitsPerPixel(depth.bits);
            if (depth.kind == ColorKind::Palette || (depth.kind == ColorKind::Bitonal && format == "BMP")) {
                frame->setPaletteSize(1 << depth.bits);
                // Three bytes for each of the 1 << bits entries: 16 entries take 3 << 4 = 48.
                frame->setPalette(noise(3 << depth.bits).data());
            }
            if (settings) settings(*frame);
            // A 4-bit palette takes indices; gray rows hold 8-bit levels whatever the file's depth.
            const bool fewIndices = depth.kind == ColorKind::Palette && depth.bits == 4;
            NoisyRows rows(size, dataBits, fewIndices ? 0x0F : 0xFF);
            // For TIFF the result has to be positive; for other formats a return without an
            // exception is enough.
            written = writer->writeFrame(frame.get(), &rows) > 0 || format != "TIFF";
        }
    });
    // The writer was destroyed when the lambda ended, so it is gone before the file that a refusal
    // may have left is removed.
    if (!written) std::filesystem::remove(path);
    return written;
}

Settings transparencyFor(const Depth& depth) {
    // Captured by copy, as the function may be called after the caller's `depth` is gone.
    return [depth](WriteImageFileFrameInterface& frame) {
        using enum TransparencyKind;
        const TransparencyKind ofRgb = depth.bits == 32 ? AlphaChannel : KeyColors;
        FormatCodecTransparency transparency(depth.kind == ColorKind::Rgb       ? ofRgb
                                             : depth.kind == ColorKind::Palette ? PaletteAlpha
                                                                                : GrayAlpha);
        Bytes alphas(FormatCodecTransparency::alphaTableSize, 255);
        alphas[0] = 0;
        // All three setters are called, since those that do not fit the kind do nothing. Index or
        // level 0 turns transparent, or black as the one key colour.
        transparency.setPaletteAlphaTable(alphas.data());
        transparency.setGrayAlphaTable(alphas.data());
        transparency.setKeyColors(1, Bytes(3).data());
        frame.setProperty(&transparency);
    };
}

}  // namespace Orvo::fuzz
