#include "codecs/jfif/JfifReadFile.h"

#include <algorithm>

#include "codecs/CheckedRowIterator.h"
#include "codecs/CodecFiles.h"
#include "codecs/jfif/JfifDecoder.h"
#include "codecs/jfif/JfifProperties.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

constexpr int maxCommentLength = 65500;

CorrelationUnit correlationUnitOf(JfifUnit unit) {
    if (unit == JfifUnit::PerInch) return CorrelationUnit::Inch;
    return unit == JfifUnit::PerCentimeter ? CorrelationUnit::Centimeter : CorrelationUnit::None;
}

class JfifReadFileFrame;

/// A decoder of its own, over the file opened again.
struct JfifPass {
    explicit JfifPass(os::File file) : stream(std::move(file)), decoder(stream) {}

    FileDataStream stream;
    JfifDecoder decoder;
};

/// Does nothing to the decoder until it is rewound. Each rewind starts a new pass, which only the first can make with
/// the frame's own decoder.
class JfifRowIterator final : public CheckedRowIterator<RowIteratorInterface> {
public:
    JfifRowIterator(JfifReadFileFrame& frame, JfifDecoder& decoder) : frame_(frame), header_(decoder) {}

    int getRowBytes() override { return getNumColumns() * (header_.colorKind() == ColorKind::Rgb ? 4 : 1); }
    int getNumRows() override { return static_cast<int>(header_.header().image_height); }
    int getNumColumns() override { return static_cast<int>(header_.header().image_width); }

private:
    void startPass() override;

    bool moveToNextRow() override {
        if (rowsLeft_ > 0 && --rowsLeft_ > 0) decoder_->readRow(currentRow());
        return true;
    }

    bool finishPass() override { return decoder_->finish(); }

    void deliverRow(DataBuffer& row) override {
        if (rowsLeft_ > 0)
            std::copy_n(currentRow(), getRowBytes(), row.data());
        else
            std::fill_n(row.data(), row.size(), 0);
    }

    /// libjpeg-turbo writes an aligned row past the cache, from where copyRow() would have to fetch it again.
    static constexpr int misalignment = 4;

    std::uint8_t* currentRow() { return buffer_.data() + misalignment; }

    JfifReadFileFrame& frame_;
    JfifDecoder& header_;              ///< the frame's, which says what the rows are
    JfifDecoder* decoder_ = &header_;  ///< that of the pass under way
    std::unique_ptr<JfifPass> pass_;
    std::vector<std::uint8_t> buffer_;
    int rowsLeft_ = 0;  ///< the current one included
};

class JfifReadFileFrame final : public ReadImageFileFrameInterface {
public:
    /// Reads `stream` or, when that is null, `opened`, which is `file`. `correlations` may be null.
    JfifReadFileFrame(DataStreamInterface* stream, const FileSpecifier& file, os::File opened,
                      const CorrelationPropertySetIterator* correlations)
        : path_(file),
          file_(stream ? nullptr : std::make_unique<FileDataStream>(std::move(opened))),
          decoder_(stream ? *stream : *file_) {
        addDensity();
        addComments();
        if (correlations) addCorrelations(*correlations);
    }

    int getFrameIndex() override { return 0; }
    void getDimensions(int& rows, int& columns) override {
        rows = static_cast<int>(decoder_.header().image_height);
        columns = static_cast<int>(decoder_.header().image_width);
    }
    ColorKind getDataModelKind() override { return decoder_.colorKind(); }
    DataType getPixelDataSize() override { return byColorKind(DataType::Bits8, DataType::Bits32); }
    int getBitsPerPixel() override { return byColorKind(8, 24); }
    RowOrder getOrientation() override { return RowOrder::TopDown; }
    int getNumPaletteEntries() override { return 0; }
    void getPalette(int, unsigned char*) override {}
    RowIteratorInterface* createRowIterator() override {
        return decoder_.colorKind() == ColorKind::None ? nullptr : newOrNull<JfifRowIterator>(*this, decoder_);
    }
    bool isTiled(int, int) override { return false; }

    FormatCodecPropertySetIterator* getProperties() override { return newOrNull<JfifPropertySetIterator>(properties_); }
    FormatCodecPropertyInterface* getPropertyByName(const StringBuffer& name) override {
        return properties_.cloneByName(name);
    }
    FormatCodecPropertyInterface* getPropertyById(PropertyId propertyId) override {
        return properties_.cloneById(propertyId);
    }

    /// The decoder for a new pass over the rows: the frame's own while it has not started, else one that `pass` then
    /// holds, over the file opened again. A stream can be read only once.
    JfifDecoder& decoderForPass(std::unique_ptr<JfifPass>& pass) {
        if (!decoder_.hasStarted()) return decoder_;
        if (!file_) refuseSecondPass();
        pass.reset();
        pass = std::make_unique<JfifPass>(openImageFile(path_));
        // The file may have been replaced since, by one whose rows would not fit what the frame has said of them.
        const jpeg_decompress_struct& again = pass->decoder.header();
        if (again.image_width != decoder_.header().image_width ||
            again.image_height != decoder_.header().image_height || pass->decoder.colorKind() != decoder_.colorKind())
            failAsCorrupt();
        return pass->decoder;
    }

private:
    /// Zero for a frame without a colour kind.
    template <class Value>
    Value byColorKind(Value gray, Value rgb) const {
        if (decoder_.colorKind() == ColorKind::None) return {};
        return decoder_.colorKind() == ColorKind::Gray ? gray : rgb;
    }

    void addDensity() {
        const jpeg_decompress_struct& header = decoder_.header();
        const JfifUnit unit{header.density_unit};
        if (unit == JfifUnit::None && header.X_density == 1 && header.Y_density == 1) return;
        JfifDensity density;
        density.setJfifUnit(unit);
        density.setJfifDensity(header.X_density, header.Y_density);
        properties_.addProperty(&density);
    }

    void addComments() {
        for (const StringBuffer& text : decoder_.comments()) {
            JfifComment comment({}, maxCommentLength);
            comment.setValue(text);
            properties_.addProperty(&comment);
        }
    }

    void addCorrelations(const CorrelationPropertySetIterator& correlations) {
        const jpeg_decompress_struct& header = decoder_.header();
        const PixelPitch pitch{{header.X_density, header.Y_density}, correlationUnitOf(JfifUnit{header.density_unit})};
        correlations.readInto(properties_, static_cast<int>(header.image_height), static_cast<int>(header.image_width),
                              pitch);
    }

    FileSpecifier path_;
    std::unique_ptr<FileDataStream> file_;
    JfifDecoder decoder_;
    JfifPropertySetIterator properties_;
};

void JfifRowIterator::startPass() {
    buffer_.resize(misalignment + getRowBytes());
    // Should the pass not start, the iterator is left without rows rather than with the decoder of one that is gone.
    rowsLeft_ = 0;
    decoder_ = &header_;
    decoder_ = &frame_.decoderForPass(pass_);
    decoder_->start();
    rowsLeft_ = getNumRows();
    decoder_->readRow(currentRow());
}

}  // namespace

std::unique_ptr<ReadImageFileFrameInterface> JfifReadFile::openFrameAt(int index) {
    if (index != 0) return nullptr;
    // The file that the constructor opened serves the first frame; every later one opens it again.
    os::File file;
    if (!stream_) file = opened_ ? *std::exchange(opened_, std::nullopt) : openImageFile(file_);
    return std::make_unique<JfifReadFileFrame>(stream_, file_, std::move(file), correlations_.get());
}

}  // namespace Orvo
