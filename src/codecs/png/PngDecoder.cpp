#include "codecs/png/PngDecoder.h"

#include <cstdlib>
#include <new>
#include <string_view>
#include <utility>

#include "core/Limits.h"

namespace Orvo {
namespace {

constexpr png_fixed_point screenGamma = 220000;     // 2.2
constexpr png_uint_32 gammaChunkType = 0x67414D41;  // "gAMA"
constexpr int imageDataReadBytes = 64 << 10;

/// What libpng adds to a text chunk that it keeps: a terminator, and the terminators of its copy.
constexpr int textChunkExtraBytes = 4;

/// What libpng puts before and after an inflated text: the longest keyword, its terminator, the method and the text's
/// terminator. The text itself is measured when it is taken.
constexpr int inflatedTextExtraBytes = 79 + 3;

bool isTextChunk(const png_byte* type) {
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    return name == "tEXt" || name == "zTXt" || name == "iTXt";
}

// The widest row must pass too.
static_assert(limits::frameSide * 4 * sizeof(png_uint_16) < limits::pngChunkBytes);

/// No property stands for these chunks, so there is no point in inflating or keeping them.
void skipUnusedChunks(png_structp png) {
    static constexpr png_byte names[] = "cHRM\0eXIf\0iCCP\0pCAL\0sPLT";
    constexpr int bytesPerName = 5;
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, names, sizeof names / bytesPerName);
}

}  // namespace

PngDecoder::PngDecoder() {
    png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, errorPointer(), onError, onWarning, errorPointer(),
                                    allocateWithinLimit, nullptr);
    info_ = png_create_info_struct(png_);
}

// Delegating makes the object whole, so that the destructor runs when this body throws.
PngDecoder::PngDecoder(DataStreamInterface& stream) : PngDecoder() {
    if (!info_) throw std::bad_alloc();
    stream_ = &stream;
    png_set_read_fn(png_, this, pngStreamRead);
    png_set_compression_buffer_size(png_, imageDataReadBytes);
    png_set_user_limits(png_, limits::frameSide, limits::frameSide);
    png_set_chunk_malloc_max(png_, limits::pngTextBytes + inflatedTextExtraBytes);
    png_set_chunk_cache_max(png_, limits::pngTexts + 2);  // libpng keeps two fewer than it is told
    skipUnusedChunks(png_);
}

PngDecoder::~PngDecoder() {
    png_destroy_read_struct(&png_, &info_, nullptr);
}

// libpng allocates and clears as much as a chunk claims to hold before it reads any of it.
png_voidp PngDecoder::allocateWithinLimit(png_structp png, png_alloc_size_t size) {
    return size > limits::pngChunkBytes + textChunkExtraBytes ? nullptr : allocate(png, size);
}

void PngDecoder::pngStreamRead(png_structp png, png_bytep bytes, std::size_t size) {
    auto& decoder = *static_cast<PngDecoder*>(png_get_io_ptr(png));
    if (png_get_io_chunk_type(png) == gammaChunkType) decoder.sawGammaChunk_ = true;
    const png_bytep start = bytes;
    for (int missing = static_cast<int>(size); missing > 0;) {
        int count = 0;
        decoder.stream_->read(missing, bytes, &count);
        if (count <= 0) png_error(png, "The data ends early");
        bytes += count;
        missing -= count;
    }
    // A chunk's length and type. libpng reads a text chunk into memory whole, however long it claims to be.
    constexpr std::size_t chunkHeaderBytes = 8;
    if (png_get_io_state(png) == (PNG_IO_READING | PNG_IO_CHUNK_HDR) && size == chunkHeaderBytes &&
        isTextChunk(start + 4) && png_get_uint_32(start) > png_uint_32{limits::pngChunkBytes})
        png_error(png, "A text chunk is too long");
}

void PngDecoder::readHeader() {
    png_read_info(png_, info_);
}

bool PngDecoder::usesUnknownMethod() const {
    return png_get_filter_type(png_, info_) != PNG_FILTER_TYPE_BASE ||
           png_get_compression_type(png_, info_) != PNG_COMPRESSION_TYPE_BASE;
}

Vector2i PngDecoder::size() const {
    return {static_cast<int>(png_get_image_width(png_, info_)), static_cast<int>(png_get_image_height(png_, info_))};
}

ColorKind PngDecoder::colorKind() const {
    if (colorType() == PNG_COLOR_TYPE_PALETTE) return ColorKind::Palette;
    if ((colorType() & PNG_COLOR_MASK_COLOR) || keysWholeSamples()) return ColorKind::Rgb;
    return bitDepth() == 1 ? ColorKind::Bitonal : ColorKind::Gray;
}

bool PngDecoder::has(png_uint_32 chunk) const {
    // libpng also reports the gamma that an sRGB chunk implies.
    if (chunk == PNG_INFO_gAMA && !sawGammaChunk_) return false;
    // A key colour that precedes a PLTE chunk is cancelled, but keeps its flag.
    if (int count = 0; chunk == PNG_INFO_tRNS) return png_get_tRNS(png_, info_, nullptr, &count, nullptr) && count > 0;
    return png_get_valid(png_, info_, chunk) != 0;
}

bool PngDecoder::deliversAlpha() const {
    return colorType() == PNG_COLOR_TYPE_RGB_ALPHA || (colorType() == PNG_COLOR_TYPE_RGB && has(PNG_INFO_tRNS)) ||
           keysWholeSamples();
}

bool PngDecoder::keysWholeSamples() const {
    const bool keyed = colorType() == PNG_COLOR_TYPE_GRAY || colorType() == PNG_COLOR_TYPE_RGB;
    return keyed && bitDepth() == 16 && has(PNG_INFO_tRNS);
}

png_fixed_point PngDecoder::correctedGamma() const {
    png_fixed_point gamma = 0;
    if (colorKind() == ColorKind::Palette || colorKind() == ColorKind::Bitonal || !has(PNG_INFO_gAMA) ||
        !png_get_gAMA_fixed(png_, info_, &gamma))
        return 0;
    // libpng skips a correction whose overall exponent is this close to 1, and the samples then stay as stored.
    const std::int64_t change = (std::int64_t{gamma} * screenGamma + PNG_FP_1 / 2) / PNG_FP_1;
    return std::abs(change - PNG_FP_1) > PNG_GAMMA_THRESHOLD_FIXED ? gamma : 0;
}

png_fixed_point PngDecoder::deliveredGamma() const {
    if (correctedGamma() != 0) return (std::int64_t{PNG_FP_1} * PNG_FP_1 + screenGamma / 2) / screenGamma;
    png_fixed_point gamma = 0;
    return has(PNG_INFO_gAMA) && png_get_gAMA_fixed(png_, info_, &gamma) ? gamma : 0;
}

int PngDecoder::pixelBits() const {
    if (colorKind() == ColorKind::Rgb) return deliversAlpha() ? 32 : 24;
    return colorKind() == ColorKind::Bitonal ? 1 : 8;
}

void PngDecoder::startRows() {
    if (std::exchange(rowsClaimed_, true)) failAsCorrupt();
    const ColorKind kind = colorKind();
    if (kind == ColorKind::Palette) png_set_packing(png_);
    // Indices and single bits are delivered as stored. Gamma would also change the palette in place.
    if (kind == ColorKind::Palette || kind == ColorKind::Bitonal) return;

    if (bitDepth() == 16) png_set_strip_16(png_);
    if (bitDepth() < 8) png_set_expand_gray_1_2_4_to_8(png_);
    if (colorType() == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_strip_alpha(png_);
    // libpng compares the key with the samples before it cuts them.
    if (kind == ColorKind::Rgb && has(PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
    if (colorType() == PNG_COLOR_TYPE_GRAY && kind == ColorKind::Rgb) png_set_gray_to_rgb(png_);
    if (const png_fixed_point gamma = correctedGamma()) png_set_gamma_fixed(png_, screenGamma, gamma);
}

}  // namespace Orvo
