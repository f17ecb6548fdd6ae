/*
 * Opens an image through a codec and keeps one reader, one selected frame and that frame's data
 * model together. The construct functions all end in adopt(), which takes a reader after
 * openFrame() has found a usable frame in it. Later calls go through currentFrame() or reopen(),
 * so a file that was closed comes back at the frame it had, while a stream cannot. Row requests
 * take a new iterator from the frame, confine() it to a region where one is asked for, and wrap it
 * in provide().
 */
#include "core/FileReadDescriptor.h"

#include <orvo/ColorModels.h>
#include <orvo/Exceptions.h>

#include <algorithm>
#include <array>
#include <bit>

#include "core/Limits.h"
#include "core/Ownership.h"
#include "core/ReadRowProvider.h"
#include "core/Session.h"
#include "core/filters/Resize.h"

namespace Orvo {
namespace {

// adopt() is handed one of these two names, so the same missing frame is reported differently on
// first opening and on reopening.
constexpr const char* constructing = "FileReadDescriptorImp::construct";
constexpr const char* reopening = "FileReadDescriptorImp::reopen";

/// `where` names the operation that fails.
[[noreturn]] void refuse(const char* where, FileDescriptorException::Code code) {
    fail<FileDescriptorException>(where, code);
}

/// Another face of a codec's object, which the caller has made sure of.
template <class Face, class Object>
Face& faceOf(Object* object, const char* where) {
    // A null object also gives a null cast, so it is refused in the same way as an object without
    // the wanted face.
    auto* face = dynamic_cast<Face*>(object);
    if (!face) refuse(where, FileDescriptorException::UnsupportedFormat);
    return *face;
}

Vector2i sizeOf(ReadImageFileFrameInterface& frame) {
    Vector2i size;
    // The codec reports the height first, hence y before x.
    frame.getDimensions(size.y, size.x);
    return size;
}

// Both sides must be at least 1, and neither may exceed limits::frameSide. openFrame() turns away
// other frames before they are selected.
bool hasUsableSize(ReadImageFileFrameInterface& frame) {
    const Vector2i size = sizeOf(frame);
    return std::min(size.x, size.y) > 0 && std::max(size.x, size.y) <= limits::frameSide;
}

std::unique_ptr<DataModel> paletteOf(ReadImageFileFrameInterface& frame) {
    // The count comes from the codec and is clamped because getPalette() writes three bytes per
    // entry into an array of fixed size.
    const int count = std::clamp(frame.getNumPaletteEntries(), 0, RgbPaletteModel::maxEntries);
    std::array<unsigned char, 3 * RgbPaletteModel::maxEntries> rgb{};
    frame.getPalette(count, rgb.data());
    std::array<std::uint32_t, RgbPaletteModel::maxEntries> entries{};
    // The loop runs over the whole table, not just `count` entries: those past the count stay zero
    // in `rgb` and become opaque black. Entry 2, for instance, is built from bytes 6, 7 and 8.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = std::bit_cast<std::uint32_t>(RgbaEntry{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255});
    return std::make_unique<RgbPaletteModel>(frame.getBitsPerPixel(), count, entries.data());
}

std::unique_ptr<DataModel> modelOf(ReadImageFileFrameInterface& frame) {
    switch (frame.getDataModelKind()) {
        case ColorKind::Rgb: return std::make_unique<RgbModel>(frame.getBitsPerPixel());
        case ColorKind::Palette: return paletteOf(frame);
        case ColorKind::Gray: return std::make_unique<RgbGrayModel>();
        case ColorKind::Bitonal: return std::make_unique<BitonalModel>();
        // Other kinds get a plain DataModel, which knows just the pixel data size and the bits per
        // pixel and so can be compared but not treated as colors.
        default: return std::make_unique<DataModel>(frame.getPixelDataSize(), frame.getBitsPerPixel());
    }
}

}  // namespace

ProbeAnswer identifyImageFile(const FileSpecifier& file, ImageFormatCodec* codec) {
    // The pointer is passed by value, so a codec that the session finds here does not reach the
    // caller; the answer does.
    return codec ? codec->identifyFile(file, session().sideFileLocator()) : session().findCodec(file, codec);
}

void FileReadDescriptorImp::construct(const FileSpecifier& file) {
    if (file.path().isEmpty()) refuse(constructing, FileDescriptorException::EmptyPath);
    ImageFormatCodec* codec = nullptr;
    // The answer is dropped because constructWithCodec() asks the codec again. If the search
    // leaves the pointer null, that call reports UnknownFormat.
    session().findCodec(file, codec);
    constructWithCodec(file, codec);
}

void FileReadDescriptorImp::constructWithCodec(const FileSpecifier& file, ImageFormatCodec* codec) {
    if (file.path().isEmpty()) refuse(constructing, FileDescriptorException::EmptyPath);
    const ProbeAnswer answer = codec ? identifyImageFile(file, codec) : ProbeAnswer::NotMine;
    if (answer == ProbeAnswer::NotMine) refuse(constructing, FileDescriptorException::UnknownFormat);
    if (answer == ProbeAnswer::Unsupported) refuse(constructing, FileDescriptorException::UnsupportedFormat);
    // Both members are set before adopt(), since openReader() works from them. A refusal above
    // this line leaves the descriptor as it was.
    file_ = file;
    codec_ = codec;
    adopt(openReader(), 0, constructing);
}

void FileReadDescriptorImp::constructFromStream(DataStreamInterface* stream, ImageFormatCodec* codec) {
    codec_ = codec;
    // A codec that cannot read streams leaves the descriptor without reader, frame or model. The
    // constructor does not throw then; the first call that needs the frame does, with NoFrame.
    if (!codec->supportsCapability(readsStreamsCapability)) return;
    // file_ stays empty for a stream, which is why it cannot be copied, or opened again after
    // close().
    streamBased_ = true;
    adopt(owned(faceOf<ImageFormatCodecStreamingInterface>(codec, constructing).openStreamForRead(stream)), 0,
          constructing);
}

void FileReadDescriptorImp::constructCopy(const FileReadDescriptorRep& other) {
    const auto* original = dynamic_cast<const FileReadDescriptorImp*>(&other);
    if (!original || !original->file_)
        fail<FileDescriptorException>("FileReadDescriptor::FileReadDescriptor", FileDescriptorException::NotCopyable);
    // The file is identified afresh, so one that has since been replaced by a format foreign to
    // this codec is refused here.
    constructWithCodec(*original->file_, original->codec_);
}

std::unique_ptr<ReadImageFileInterface> FileReadDescriptorImp::openReader() const {
    if (!file_) refuse(reopening, FileDescriptorException::NoFrame);
    SideFileLocator* locator = session().sideFileLocator();
    return owned(locator ? codec_->openForReadWithLocator(*file_, locator) : codec_->openForRead(*file_));
}

void FileReadDescriptorImp::adopt(std::unique_ptr<ReadImageFileInterface> reader, int frameIndex, const char* where) {
    // The frame is opened while `reader` is still local. If that fails, the new reader is
    // destroyed and reader_ is left alone.
    if (!openFrame(*reader, frameIndex)) refuse(where, FileDescriptorException::NoFrame);
    reader_ = std::move(reader);
}

// On failure the current frame, model and index all stay. A new descriptor has frameIndex_ -1, so
// opening index 0 counts as a change of index and the comparison below never dereferences the null
// model_.
bool FileReadDescriptorImp::openFrame(ReadImageFileInterface& reader, int index) {
    std::unique_ptr<ReadImageFileFrameInterface> frame(reader.openFrame(index));
    if (!frame || !hasUsableSize(*frame)) return false;
    // Callers may hold the model across close(), so it is replaced only with the frame's index or its format.
    if (auto model = modelOf(*frame); index != frameIndex_ || *model != *model_) model_ = std::move(model);
    frame_ = std::move(frame);
    frameIndex_ = index;
    return true;
}

void FileReadDescriptorImp::reopen() {
    // A null reader_ is what marks the descriptor as closed. frameIndex_ and model_ survive
    // close(), so a file closed at frame 3 is opened at frame 3 again, and dataModel() answers in
    // between.
    if (!reader_) adopt(openReader(), frameIndex_, reopening);
}

void FileReadDescriptorImp::close() {
    // The frame came from the reader, so it is released first.
    frame_.reset();
    reader_.reset();
}

bool FileReadDescriptorImp::selectFrame(int index) {
    // This comes before the comparison because a closed descriptor still remembers its index:
    // without it, asking for that same index would answer true with no frame open. Asking for the
    // current index keeps the existing frame object.
    reopen();
    return index == frameIndex_ || openFrame(*reader_, index);
}

// The reference holds until the descriptor is closed or selects another frame.
ReadImageFileFrameInterface& FileReadDescriptorImp::currentFrame() {
    reopen();
    return *frame_;
}

void FileReadDescriptorImp::getFileSpecifier(FileSpecifier& out) const {
    if (file_) out = *file_;
}

Vector2i FileReadDescriptorImp::size() {
    return sizeOf(currentFrame());
}

int FileReadDescriptorImp::frameCount() {
    reopen();
    return reader_->getNumFrames();
}

AccessMode FileReadDescriptorImp::accessMode() {
    // The order decides when several ways are open: a stream is reported as such whatever its
    // frame offers, and a frame with both subsampling and direct tiles answers SubSampling.
    if (streamBased_) return AccessMode::Stream;
    if (supports(ReadFeature::SubSampling)) return AccessMode::SubSampling;
    return supports(ReadFeature::DirectTiles) ? AccessMode::DirectTiles : AccessMode::RowsOnly;
}

FormatCodecPropertySetIterator* FileReadDescriptorImp::properties() {
    return currentFrame().getProperties();
}

FormatCodecPropertyInterface* FileReadDescriptorImp::property(const StringBuffer& name) {
    return currentFrame().getPropertyByName(name);
}

FormatCodecPropertyInterface* FileReadDescriptorImp::propertyOfKind(PropertyId id) {
    return currentFrame().getPropertyById(id);
}

bool FileReadDescriptorImp::supports(ReadFeature feature) {
    switch (feature) {
        case ReadFeature::RowsInOrder: return true;
        // Tiles and subsampling are optional faces of the frame object, so the answer can differ
        // from frame to frame and a closed file is opened to find out. Association is a matter of
        // the codec and needs no frame.
        case ReadFeature::DirectTiles: return dynamic_cast<DirectTileReadInterface*>(&currentFrame()) != nullptr;
        case ReadFeature::SubSampling: return dynamic_cast<SubSamplingInterface*>(&currentFrame()) != nullptr;
        case ReadFeature::SubRegions: return readsSubRegions();
        case ReadFeature::Association: return codec_->supportsProperty(PropertyId::Association, nullptr);
    }
    return false;
}

bool FileReadDescriptorImp::readsSubRegions() const {
    // Only an iterator can tell, and making one may use up a reader that decodes once: so a second reader is asked.
    if (!file_) return false;
    // Each call opens the file once more. The three locals are destroyed in reverse order:
    // iterator, then frame, then reader.
    const auto reader = openReader();
    const std::unique_ptr<ReadImageFileFrameInterface> frame(reader->openFrame(frameIndex_));
    const std::unique_ptr<RowIteratorInterface> iterator(frame ? frame->createRowIterator() : nullptr);
    return dynamic_cast<SubRegionRowIteratorInterface*>(iterator.get()) != nullptr;
}

RowProviderInterface* FileReadDescriptorImp::provide(std::unique_ptr<RowIteratorInterface> iterator,
                                                     const DataModel* model, const char* where) const {
    if (!iterator) refuse(where, FileDescriptorException::UnsupportedFormat);
    // The file may have been replaced since the caller's model was taken from it.
    if (model && !model->isDataType(model_->dataType())) refuse(where, FileDescriptorException::UnsupportedFormat);
    // The rows are announced in the caller's model if there is one. It has passed the data type
    // test above, so buffers laid out for it fit the rows.
    return new ReadRowProviderImp(iterator.release(), model ? *model : *model_);
}

RowProviderInterface* FileReadDescriptorImp::rowProvider() {
    return provide(std::unique_ptr<RowIteratorInterface>(currentFrame().createRowIterator()), nullptr,
                   "FileReadDescriptorImp::rowProvider");
}

RowProviderInterface* FileReadDescriptorImp::scaledRowProvider(const double& scale, ResamplerKind resamplerKind) {
    const Vector2i whole = size();
    // Sides are rounded down: a frame of 101 by 50 at scale 0.5 becomes 50 by 25.
    const Vector2i target(floorToInt(whole.x * scale), floorToInt(whole.y * scale));
    // A codec that can subsample does the scaling itself, from the whole frame, and
    // `resamplerKind` then plays no part.
    if (supports(ReadFeature::SubSampling)) return readSubsampledRegion(whole, {}, target);
    if (resamplerKind == ResamplerKind::NearestNeighbor) return makeScale(rowProvider(), target);
    return makeResampler(rowProvider(), target, resamplerKind, true, false);
}

std::unique_ptr<SubRegionRowIteratorInterface> FileReadDescriptorImp::createRegionIterator(const Extent& region) {
    return confine(std::unique_ptr<RowIteratorInterface>(currentFrame().createRowIterator()), region,
                   "FileReadDescriptorImp::createRegionIterator");
}

std::unique_ptr<SubRegionRowIteratorInterface> FileReadDescriptorImp::confine(
    std::unique_ptr<RowIteratorInterface> rows, const Extent& region, const char* where) {
    // `rows` keeps ownership during the cast, so an iterator without the face is deleted when the
    // refusal is thrown.
    auto& iterator = faceOf<SubRegionRowIteratorInterface>(rows.get(), where);
    // Region coordinates go to the codec row first, then column.
    iterator.setRegionStart(region.min.y, region.min.x);
    iterator.setRegionEnd(region.max.y, region.max.x);
    // The cast above has proved the type, so a static_cast is enough to hand the same object on
    // under its other face.
    return std::unique_ptr<SubRegionRowIteratorInterface>(static_cast<SubRegionRowIteratorInterface*>(rows.release()));
}

RowProviderInterface* FileReadDescriptorImp::readRegion(const Vector2i& size, const Vector2i& origin,
                                                        const DataModel* model) {
    constexpr const char* where = "FileReadDescriptorImp::readRegion";
    // The iterator is new for each request, so regions set for earlier providers do not carry
    // over.
    std::unique_ptr<RowIteratorInterface> rows(currentFrame().createRowIterator());
    return provide(confine(std::move(rows), Extent(origin, size), where), model, where);
}

RowProviderInterface* FileReadDescriptorImp::readSubsampledRegion(const Vector2i& size, const Vector2i& origin,
                                                                  const Vector2i& outputSize, const DataModel* model) {
    constexpr const char* where = "FileReadDescriptorImp::readSubsampledRegion";
    std::unique_ptr<RowIteratorInterface> rows(currentFrame().createRowIterator());
    // The codec may work out its step as soon as it learns the region, so it is told the output size first.
    faceOf<SubSamplingRowIteratorInterface>(rows.get(), where).setOutputSize(outputSize);
    return provide(confine(std::move(rows), Extent(origin, size), where), model, where);
}

bool FileReadDescriptorImp::computeSubSampledRegion(const Vector2i& regionSize, const Vector2i& wanted, Vector2i& first,
                                                    Vector2i& second) {
    // The question goes to the frame itself, so no iterator is made and no rows are used up.
    return faceOf<SubSamplingInterface>(&currentFrame(), "FileReadDescriptorImp::computeSubSampledRegion")
        .computeSubSampledRegion(regionSize, wanted, first, second);
}

std::unique_ptr<FileReadDescriptor> FileReadDescriptor::copyAtSameFrame() const {
    // The copy opens at frame 0 and is then moved: with this descriptor at frame 3, selectFrame(3)
    // opens that frame in the copy, while at frame 0 it has nothing to do. If a check fails, the
    // copy is destroyed as the exception leaves.
    auto copy = std::make_unique<FileReadDescriptor>(*this);
    // Should the file have been replaced meanwhile, its tiles might no longer fit the buffers made for them.
    if (!copy->imp_->selectFrame(imp_->frameIndex()) || *copy->dataModel() != *dataModel() || copy->size() != size())
        refuse("FileReadDescriptor::copyAtSameFrame", FileDescriptorException::NoFrame);
    return copy;
}

}  // namespace Orvo
