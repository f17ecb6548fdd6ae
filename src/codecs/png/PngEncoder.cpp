/*
 * Writes one PNG picture through libpng: the constructor sets the picture's header, writeHeader()
 * binds the stream, and writeRow() packs each row unless it is already as the file stores it. The
 * stream must be bound before the first row.
 */
#include "codecs/png/PngEncoder.h"

#include <new>

namespace Orvo {
namespace {

void pngStreamWrite(png_structp png, png_bytep bytes, std::size_t size) {
    auto& stream = *static_cast<DataStreamInterface*>(png_get_io_ptr(png));
    if (!stream.write(static_cast<int>(size), bytes)) png_error(png, "The stream is full");
}

}  // namespace

PngEncoder::PngEncoder() {
    png_ = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, errorPointer(), onError, onWarning, errorPointer(),
                                     allocate, nullptr);
    info_ = png_create_info_struct(png_);
}

// Delegating makes the object whole, so that the destructor runs when this body throws.
PngEncoder::PngEncoder(const Vector2i& size, int bitDepth, int colorType) : PngEncoder() {
    // libpng gives a null information structure for a null png_, so this one test covers both
    // structures.
    if (!info_) throw std::bad_alloc();
    width_ = size.x;
    png_set_benign_errors(png_, 1);
    // Lifts libpng's default limit of a million pixels a side to the largest size it can hold.
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png_, info_, size.x, size.y, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
}

PngEncoder::~PngEncoder() {
    png_destroy_write_struct(&png_, &info_);
}

void PngEncoder::writeHeader(DataStreamInterface& stream) {
    // The flush is empty, not null: for null, libpng would treat the stream as a C FILE.
    png_set_write_fn(png_, &stream, pngStreamWrite, [](png_structp) {});
    png_write_info(png_, info_);
}

void PngEncoder::setRowFormat(const PngRowFormat& format) {
    rowFormat_ = format;
    packedRow_.resize(format.isStored() ? 0 : png_get_rowbytes(png_, info_));
}

void PngEncoder::writeRow(const std::uint8_t* row) {
    if (!rowFormat_ || rowFormat_->isStored()) return png_write_row(png_, row);
    rowFormat_->pack(packedRow_.data(), row, width_);
    png_write_row(png_, packedRow_.data());
}

}  // namespace Orvo
