/*
 * Builds tiled images from a size and fill, from rows, from a file or from another image, and
 * later parts them from their file. The ways of building go through prepare, which must come first
 * because it sets the size and model and resets the fill value. A file is tried in order of cost:
 * its own tiles, then decoding on demand, then decoding at once. constructed_ is set at the end,
 * so a construction that fails on the way leaves the image unconstructed. Copying and destruction
 * meet at imageLock_.
 */
#include <optional>

#include "core/FileReadDescriptor.h"
#include "core/Ownership.h"
#include "core/Session.h"
#include "core/image/TiledImage.h"
#include "core/paging/DelayLoadPageSystem.h"
#include "core/paging/DirectReadPagingSystem.h"
#include "core/rows/Decomposer.h"

namespace Orvo {
namespace {

/// An image of up to this many pixels is cheaper to decode at once than piece by piece.
constexpr std::int64_t mostPixelsDecodedAtOnce = 0x100000;

TileClass resolve(TileClass tileClass, const DataModel& model) {
    return tileClass == TileClass::Automatic || tileClass == TileClass::Default ? model.defaultTileClass() : tileClass;
}

/// The class that satisfies the request and has the edge of the file's tiles.
std::optional<TileClass> classWithEdge(int edge, TileClass request, const DataModel& model) {
    using enum TileClass;
    // Automatic accepts a valid class of any listed size, while Default and explicit requests
    // accept just the one class they resolve to. With file tiles of edge 256, Automatic passes
    // over the smaller candidates and takes the one of 256 if the model allows it; a request for
    // Edge512 finds no match.
    for (const TileClass candidate : {Edge64, Edge128, Edge256, Edge512, Edge1024}) {
        Vector2i tileSize;
        tileClassEdge(candidate, tileSize.x, tileSize.y);
        const bool wanted =
            request == Automatic ? model.isTileClassValid(candidate) : candidate == resolve(request, model);
        if (wanted && tileSize.x == edge) return candidate;
    }
    return std::nullopt;
}

}  // namespace

TiledImage::TiledImage()
    : ImageImp("TiledImage"),
      imageLock_(owned(session().runTime()->createReadManyWriteOneLock())),
      reactors_(*session().runTime()) {}

TiledImage::~TiledImage() {
    // Waits for a constructCopy that is still sharing these tiles. The lease ends with this body,
    // before the members and so the lock itself are destroyed.
    const LockLease lease(imageLock_.get(), LockLease::Use::Write);
    tiles_ = {};
}

TileGrid TiledImage::prepare(const Vector2i& size, const DataModel& model, TileClass tileClass) {
    describe(size, model);
    tileClass = resolve(tileClass, model);
    if (!model.isTileClassValid(tileClass)) failConstruction(ImageConstructionException::InvalidTileClass);
    filler_ = owned(createPixelCopier(model.dataType(), false, nullptr));
    return {size, tileClass, model.dataType()};
}

TileGrid TiledImage::prepareBlank(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass) {
    const TileGrid tileGrid = prepare(size, model, tileClass);
    if (fill.valueType != model.valueType()) failConstruction(ImageConstructionException::WrongFillType);
    // Must follow prepare, which sets the fill value to zero.
    fill_ = fill;
    return tileGrid;
}

void TiledImage::construct(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass) {
    tiles_.createBlank(prepareBlank(size, model, fill, tileClass));
    constructed_ = true;
}

void TiledImage::constructUnlocked(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass) {
    tiles_.createBlankUnlocked(prepareBlank(size, model, fill, tileClass));
    locking_ = Locking::Never;
    constructed_ = true;
}

void TiledImage::constructFromRows(RowProviderInterface* rows, RowOrder order, TileClass tileClass) {
    // Takes the provider over before any check, so that it is freed when construction fails.
    const Rows source(rows);
    const Orientation orientation = toOrientation(order);
    if (!isKnown(orientation)) failConstruction(ImageConstructionException::UnknownOrientation);
    if (!source) failConstruction(ImageConstructionException::InvalidSize);
    tiles_.createBlank(prepare(oriented(source->size(), orientation), source->dataModel(), tileClass));
    write(*source, {}, orientation, {});
    constructed_ = true;
}

bool TiledImage::tryDirectRead(const FileReadDescriptor& descriptor, TileClass tileClass) {
    auto* fileTiles = dynamic_cast<DirectTileReadInterface*>(&descriptor.getImp()->currentFrame());
    if (!fileTiles || !session().isDirectTileReadEnabled()) return false;
    const DataModel& model = *descriptor.dataModel();
    const std::optional<TileClass> match = classWithEdge(fileTiles->getTileSize(0), tileClass, model);
    if (!match) return false;

    DirectReadPagingSystem& pager = *session().directReadPagingSystem();
    // prepare runs while the arguments are evaluated, so size_ is already set when the volume is
    // created. Up to here the image is untouched, which lets constructFromFile try the next way
    // after a false.
    tiles_.createOverSource(prepare(descriptor.size(), model, *match), pager,
                            [&] { return pager.createFileVolume(descriptor, *match, size_, model.dataType()); });
    return true;
}

bool TiledImage::tryDelayLoad(const FileReadDescriptor& descriptor, TileClass tileClass) {
    FileReadDescriptorImp& file = *descriptor.getImp();
    const Vector2i size = file.size();
    const PagingMode mode = session().pagingMode();
    // The limit is 1048576 pixels: an image of 1024 x 1024 is still decoded at once, one of 1025 x
    // 1024 is not. The 64-bit product matters for sizes such as 50000 x 50000, which exceeds an
    // int.
    if (mode == PagingMode::DecodeWhole || std::int64_t{size.x} * size.y <= mostPixelsDecodedAtOnce ||
        !file.supports(ReadFeature::SubRegions))
        return false;

    const DataModel& model = *descriptor.dataModel();
    const bool cacheInTemp = mode != PagingMode::NeverCache && !file.supports(ReadFeature::SubSampling);
    DelayLoadPageSystem& pager = *session().delayLoadPagingSystem();
    tiles_.createOverSource(prepare(size, model, tileClass), pager, [&] {
        // prepare resolves the class only in its own copy of the parameter. It is resolved again
        // here, so that the volume and the grid agree on the tile size.
        return pager.createFileVolume(descriptor, resolve(tileClass, model), size, model.dataType(), cacheInTemp);
    });
    return true;
}

void TiledImage::constructFromFile(const FileReadDescriptor& descriptor, TileClass tileClass) {
    FileReadDescriptorImp& file = *descriptor.getImp();
    const RowOrder order = file.currentFrame().getOrientation();
    if (!file.dataModel()->isTileClassValid(resolve(tileClass, *file.dataModel())))
        failConstruction(ImageConstructionException::InvalidTileClass);
    // A stream is decoded at once and leaves early, so no descriptor is kept for it.
    if (file.isStreamBased()) return constructFromRows(file.rowProvider(), order, tileClass);

    const bool upright = order == RowOrder::TopDown;
    const bool direct = upright && tryDirectRead(descriptor, tileClass);
    // Rows in any order but TopDown rule out both lazy ways, and the image is decoded whole.
    if (!direct && !(upright && tryDelayLoad(descriptor, tileClass)))
        constructFromRows(file.rowProvider(), order, tileClass);
    if (direct || !upright || session().keepFileReadDescriptor()) keptDescriptor_ = descriptor.copyAtSameFrame();
    // Includes keptDescriptor_ in the condition because subSamplingSource dereferences it
    // unchecked.
    fileCanSubSample_ = keptDescriptor_ && upright && file.supports(ReadFeature::SubSampling);
    constructed_ = true;
}

void TiledImage::constructCopy(const ImageRep& source) {
    const auto* original = dynamic_cast<const TiledImage*>(&source);
    if (!original) failConstruction(ImageConstructionException::SourceNotTiled);
    // Tries once instead of waiting; a source whose lock is not to be had fails the copy. The
    // lease below adopts the lock taken here and merely releases it.
    if (!original->imageLock_->acquireRead(ReadManyWriteOneLock::tryOnce))
        failConstruction(ImageConstructionException::SourceLocked);
    const LockLease lease(original->imageLock_.get(), LockLease::Use::Read, std::adopt_lock);
    if (!original->constructed_) return;

    // Called for the size, model and filler. The grid it answers is dropped, because the tiles
    // come from the original's table.
    prepare(original->size_, *original->model_, TileClass::Default);
    fill_ = original->fill_;
    tiles_.shareFrom(original->tiles_);
    if (original->keptDescriptor_ && session().keepFileReadDescriptor()) {
        keptDescriptor_ = original->keptDescriptor_->copyAtSameFrame();
        // The copy counts as unmodified, but it must not read from a file that the original has departed from.
        fileCanSubSample_ = original->subSamplingSource() != nullptr;
    }
    constructed_ = true;
}

void TiledImage::leaveFile() {
    // The tiles move to temporary pages before the descriptor is closed. Clearing the flag then
    // keeps readOriented from asking the closed descriptor for rows.
    tiles_.detachFromSource();
    if (keptDescriptor_) keptDescriptor_->close();
    fileCanSubSample_ = false;
}

void TiledImage::detachFromFile() {
    // The sharers are listed first: once a table has left the source, it no longer says which that was.
    std::vector<TiledImage*> sharers{this};
    // Without a source volume the loop is skipped, and just this image leaves its file.
    for (int index = 0; tiles_.source() && index < session().imageCount(); ++index) {
        auto* image = dynamic_cast<TiledImage*>(session().imageAt(index));
        if (image && image->tiles_.source() == tiles_.source()) sharers.push_back(image);
    }
    for (TiledImage* image : sharers) image->leaveFile();
}

}  // namespace Orvo
