#include "Samples.h"

#include <orvo/CompoundProperties.h>
#include <orvo/Correlation.h>

#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

template <class Property, class Change>
void setProperty(WriteImageFileFrameInterface& frame, PropertyId id, Change change) {
    const auto defaults = own(frame.getDefaultProperties());
    if (!defaults) throw std::bad_alloc();
    FormatCodecPropertyInterface* property = defaults->findById(id);
    if (!property) throw std::runtime_error("no such property");
    change(dynamic_cast<Property&>(*property));
    frame.setProperty(property);
}

void describe(WriteImageFileFrameInterface& frame, const Sample& sample) {
    const int bits = sample.pixels.bits;
    frame.setDimensions(sample.pixels.size.y, sample.pixels.size.x);
    frame.setDataModelKind(bits == 1 ? ColorKind::Bitonal : bits == 8 ? ColorKind::Gray : ColorKind::Rgb);
    frame.setDataBitsPerPixel(bits);
    frame.setFileBitsPerPixel(std::min(bits, 24));
    if (bits == 1) {
        constexpr unsigned char blackAndWhite[] = {0, 0, 0, 255, 255, 255};
        frame.setPaletteSize(2);
        frame.setPalette(blackAndWhite);
    }
    if (!sample.compression.empty())
        setProperty<FormatCodecExclusivePropertySetInterface>(frame, PropertyId::Compression,
                                                              [&](auto& set) { selectItem(set, sample.compression); });
    if (sample.tileEdge > 0)
        setProperty<FormatCodecDataOrganization>(frame, PropertyId::DataOrganization, [&](auto& organization) {
            organization.setOrganization(Organization::Tiles);
            organization.setTileSize(sample.tileEdge, sample.tileEdge);
        });
    if (sample.withWorldFile)
        setProperty<FormatCodecCorrelation>(frame, PropertyId::Correlation, [](auto& place) {
            place.setOrigin({100, 200, 0});
        });
}

}  // namespace

void selectItem(FormatCodecExclusivePropertySetInterface& set, std::string_view name) {
    for (int i = 0; i < set.getCount(); ++i)
        if (set.getItem(i)->getName().text() == name) set.setSelection(i);
    ASSERT_EQ(set.getItem(set.getSelection())->getName().text(), name);
}

bool Sample::write(ImageFormatCodec& codec, const std::string& path) const {
    std::unique_ptr<WriteImageFileInterface> writer;
    std::unique_ptr<WriteImageFileFrameInterface> frame;
    try {
        writer.reset(codec.createWriteFile());
        try {
            if (writer && writer->setFile(FileSpecifier::onDisk(path))) frame.reset(writer->createFrame());
            if (!frame) return false;
            describe(*frame, *this);
        } catch (const std::bad_alloc&) {
            return false;
        }
        RasterIterator rows(pixels);
        // Only a TIFF writer counts its frames.
        return writer->writeFrame(frame.get(), &rows) == 1 || format != std::string_view("TIFF");
    } catch (ORVOException* failure) {
        delete failure;
        return false;
    }
}

Bytes Sample::file() const {
    const ScratchFolder folder;
    EXPECT_TRUE(write(codecNamed(format), folder.path("image")));
    return readFile(folder.path("image"));
}

Bytes transparentPng(bool interlaced) {
    Picture picture(Rgba, 8, {24, 20});
    std::fill_n(picture.samples.begin(), picture.samples.size() / 2, 0);
    return picture.file(interlaced);
}

Bytes directlyReadTiff() {
    return Sample{.format = "TIFF", .pixels = Raster::opaqueNoise({70, 20}), .tileEdge = 64}.file();
}

Bytes delayLoaded(const char* format) {
    return Sample{format, Raster::noise({16400, 64}, 1)}.file();
}

int InputStream::read(void* buffer, int size) {
    const std::size_t count = std::min<std::size_t>(size, rest_.size());
    std::copy_n(rest_.begin(), count, static_cast<std::uint8_t*>(buffer));
    rest_ = rest_.subspan(count);
    return static_cast<int>(count);
}

}  // namespace Orvo::test
