// Lists what the codec contract says of an image, and copies it into another format with a new georeference.
#include <orvo/CompoundProperties.h>
#include <orvo/Correlation.h>
#include <orvo/Exceptions.h>
#include <orvo/TiffProperties.h>
#include <veltrane/Veltrane.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* usage = R"(usage: copy IMAGE [OUTPUT EAST NORTH PIXEL]
Lists the first frame of IMAGE: its codec, pixels, properties and georeference. Given an OUTPUT, copies that frame
with its properties into the format that OUTPUT's extension names, with its lower-left corner at (EAST, NORTH) and
square pixels of PIXEL world units, which a world file beside OUTPUT records.)";

constexpr std::array<const char*, 5> kindNames{"no colour model", "RGB", "palette", "gray", "bitonal"};

using Orvo::ProbeAnswer;
using Orvo::ProbeClass;

double number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || *end != '\0') throw std::runtime_error("'" + text + "' is not a number");
    return value;
}

std::string nameOf(Orvo::ImageFormatCodec& codec) {
    Orvo::StringBuffer name;
    codec.getName(name);
    return std::string(name.text());
}

std::vector<Orvo::ImageFormatCodec*> codecs() {
    std::vector<Orvo::ImageFormatCodec*> all;
    for (unsigned index = 0; index < Veltrane::GetNumCodecs(); ++index) all.push_back(Veltrane::GetCodec(index));
    return all;
}

/// Asks the codecs as the library does when it connects: first those that know their files by a signature or a
/// structure, in the order of registration, until one claims the file; then those that only guess, for one that
/// reads it, and last for one that knows it but cannot read it.
Orvo::ImageFormatCodec& codecOf(const Orvo::FileSpecifier& file) {
    ProbeAnswer answer = ProbeAnswer::NotMine;
    Orvo::ImageFormatCodec* found = nullptr;
    const auto pass = [&](ProbeClass first, ProbeClass last, auto endsSearch) {
        for (Orvo::ImageFormatCodec* codec : codecs()) {
            const ProbeClass probeClass = codec->getProbeClass();
            if (probeClass < first || probeClass > last) continue;
            const ProbeAnswer said = codec->identifyFile(file, nullptr);
            if (!endsSearch(said)) continue;
            found = codec;
            answer = said;
            return;
        }
    };
    pass(ProbeClass::Signature, ProbeClass::Structure, [](ProbeAnswer said) { return said != ProbeAnswer::NotMine; });
    for (const ProbeAnswer wanted : {ProbeAnswer::Mine, ProbeAnswer::Unsupported})
        if (!found) pass(ProbeClass::Guess, ProbeClass::Guess, [=](ProbeAnswer said) { return said == wanted; });
    if (!found) throw std::runtime_error("no codec knows " + std::string(file.path().text()));
    if (answer == ProbeAnswer::Unsupported)
        throw std::runtime_error("the " + nameOf(*found) + " codec knows this file, but cannot read what it holds");
    return *found;
}

/// The codec that names the extension of `path` among its own.
Orvo::ImageFormatCodec& codecFor(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    for (Orvo::ImageFormatCodec* codec : codecs())
        for (int index = 0; index < codec->getNumFileExtensions(); ++index) {
            Orvo::StringBuffer text;
            if (codec->getFileExtension(index, text) && "." + std::string(text.text()) == extension) return *codec;
        }
    throw std::runtime_error("no codec writes files that end in '" + extension + "'");
}

std::ostream& operator<<(std::ostream& out, const Orvo::Vector2d& vector) {
    return out << vector.x << " x " << vector.y;
}

void describeCorrelation(const Orvo::FormatCodecCorrelation& correlation) {
    double rotation = 0;
    correlation.getRotation(rotation);
    const Orvo::Vector3d origin = correlation.getOrigin();
    std::cout << "lower-left corner (" << origin.x << ", " << origin.y << "), pixels of " << correlation.getPixelSize()
              << ", turned by " << rotation << " radians";
    if (const auto* geoTiff = dynamic_cast<const Orvo::GeoTiffCorrelation*>(&correlation)) {
        Orvo::StringBuffer system;
        geoTiff->getCoordinateSystemName(system);
        std::cout << ", in " << system.text();
    }
}

/// The value of a property, where its kind says how to read it.
void describeValue(const Orvo::FormatCodecPropertyInterface& property) {
    using Orvo::ValueKind;
    switch (property.getValueKind()) {
        case ValueKind::Boolean:
            std::cout << (dynamic_cast<const Orvo::FormatCodecBooleanProperty&>(property).getValue() ? "yes" : "no");
            break;
        case ValueKind::Integer:
            std::cout << dynamic_cast<const Orvo::FormatCodecIntProperty&>(property).getValue();
            break;
        case ValueKind::Double: {
            double value = 0;
            dynamic_cast<const Orvo::FormatCodecDoubleProperty&>(property).getValue(value);
            std::cout << value;
            break;
        }
        case ValueKind::Text: {
            Orvo::StringBuffer text;
            dynamic_cast<const Orvo::FormatCodecStringProperty&>(property).getValue(text);
            std::cout << '"' << text.text() << '"';
            break;
        }
        case ValueKind::ExclusiveSet: {
            const auto& set = dynamic_cast<const Orvo::FormatCodecExclusivePropertySetInterface&>(property);
            const Orvo::FormatCodecPropertyInterface* selected = set.getItem(set.getSelection());
            std::cout << (selected ? selected->getName().text() : "nothing selected");
            break;
        }
        case ValueKind::Compound:
            if (const auto* correlation = dynamic_cast<const Orvo::FormatCodecCorrelation*>(&property))
                describeCorrelation(*correlation);
            if (const auto* density = dynamic_cast<const Orvo::FormatCodecDensity*>(&property)) {
                Orvo::Vector2d perUnit;
                Orvo::DensityUnit unit = Orvo::DensityUnit::None;
                density->getDensity(perUnit.x, perUnit.y);
                density->getUnit(unit);
                std::cout << perUnit
                          << (unit == Orvo::DensityUnit::PerInch         ? " per inch"
                              : unit == Orvo::DensityUnit::PerCentimeter ? " per centimetre"
                                                                         : ", a shape");
            }
            break;
        default: break;
    }
}

void list(Orvo::ImageFormatCodec& codec, Orvo::ReadImageFileInterface& reader,
          Orvo::ReadImageFileFrameInterface& frame) {
    int rows = 0;
    int columns = 0;
    frame.getDimensions(rows, columns);
    std::cout << nameOf(codec) << ", " << reader.getNumFrames() << " frame(s); the first has " << columns << " x "
              << rows << " pixels of " << frame.getBitsPerPixel() << " bits, "
              << kindNames.at(int(frame.getDataModelKind())) << ", " << frame.getNumPaletteEntries()
              << " palette entries\n";

    const std::unique_ptr<Orvo::FormatCodecPropertySetIterator> properties(frame.getProperties());
    for (properties->first(); !properties->isDone(); properties->next()) {
        const Orvo::FormatCodecPropertyInterface* property = properties->getCurrent();
        std::cout << "  property " << property->getName().text() << ": ";
        describeValue(*property);
        std::cout << '\n';
        properties->releaseCurrent();
    }

    const std::unique_ptr<Orvo::FormatCodecPropertyInterface> found(
        frame.getPropertyById(Orvo::PropertyId::Correlation));
    const auto* correlation = dynamic_cast<const Orvo::FormatCodecCorrelation*>(found.get());
    std::cout << "georeference: ";
    if (correlation)
        describeCorrelation(*correlation);
    else
        std::cout << "none";
    std::cout << '\n';
}

/// Copies the value of `from` into `to`, where both hold one of the same kind.
bool copyValue(const Orvo::FormatCodecPropertyInterface& from, Orvo::FormatCodecPropertyInterface& to) {
    using Orvo::ValueKind;
    if (from.getValueKind() != to.getValueKind()) return false;
    switch (from.getValueKind()) {
        case ValueKind::Boolean:
            dynamic_cast<Orvo::FormatCodecBooleanProperty&>(to).setValue(
                dynamic_cast<const Orvo::FormatCodecBooleanProperty&>(from).getValue());
            return true;
        case ValueKind::Integer:
            return dynamic_cast<Orvo::FormatCodecIntProperty&>(to).setValue(
                dynamic_cast<const Orvo::FormatCodecIntProperty&>(from).getValue());
        case ValueKind::Double: {
            double value = 0;
            dynamic_cast<const Orvo::FormatCodecDoubleProperty&>(from).getValue(value);
            return dynamic_cast<Orvo::FormatCodecDoubleProperty&>(to).setValue(value);
        }
        case ValueKind::Text: {
            Orvo::StringBuffer text;
            dynamic_cast<const Orvo::FormatCodecStringProperty&>(from).getValue(text);
            return dynamic_cast<Orvo::FormatCodecStringProperty&>(to).setValue(text);
        }
        case ValueKind::ExclusiveSet: {
            // The alternative of the same name, such as a compression that both formats know.
            const auto& choices = dynamic_cast<const Orvo::FormatCodecExclusivePropertySetInterface&>(from);
            auto& target = dynamic_cast<Orvo::FormatCodecExclusivePropertySetInterface&>(to);
            const Orvo::FormatCodecPropertyInterface* chosen = choices.getItem(choices.getSelection());
            for (int index = 0; chosen && index < target.getCount(); ++index)
                if (target.getItem(index) &&
                    Orvo::stringBufferEquals(target.getItem(index)->getName(), chosen->getName())) {
                    target.setSelection(index);
                    return true;
                }
            return false;
        }
        case ValueKind::Compound: {
            const auto* density = dynamic_cast<const Orvo::FormatCodecDensity*>(&from);
            auto* ownDensity = dynamic_cast<Orvo::FormatCodecDensity*>(&to);
            if (!density || !ownDensity) return false;
            Orvo::Vector2d perUnit;
            Orvo::DensityUnit unit = Orvo::DensityUnit::None;
            density->getDensity(perUnit.x, perUnit.y);
            density->getUnit(unit);
            return ownDensity->setUnit(unit) && ownDensity->setDensity(perUnit.x, perUnit.y);
        }
        default: return false;
    }
}

/// A property of the writer's own, of the same name or else on the same subject, that holds the value of `property`;
/// null where the writer has none. Writers know their properties by class, so one read from another format is not
/// handed to them as it is.
std::unique_ptr<Orvo::FormatCodecPropertyInterface> counterpart(const Orvo::FormatCodecPropertyInterface& property,
                                                                Orvo::WriteImageFileFrameInterface& frame) {
    std::unique_ptr<Orvo::FormatCodecPropertyInterface> own(frame.createPropertyByName(property.getName()));
    if (!own && property.getPropertyId() != Orvo::PropertyId::CodecSpecific)
        own.reset(frame.createProperty(property.getPropertyId()));
    if (own && !copyValue(property, *own)) own.reset();
    return own;
}

/// Takes the correlation that the frame offers, places it and hands it back; the writer then writes it as a world
/// file beside the picture.
void place(Orvo::WriteImageFileFrameInterface& frame, const Orvo::Vector3d& corner, double pixel) {
    const std::unique_ptr<Orvo::FormatCodecPropertySetIterator> defaults(frame.getDefaultProperties());
    auto* correlation = dynamic_cast<Orvo::FormatCodecCorrelation*>(defaults->findById(Orvo::PropertyId::Correlation));
    if (!correlation) throw std::runtime_error("the writer offers no georeference");
    correlation->setOrigin(corner);
    correlation->setPixelSize({pixel, pixel});
    correlation->setRotation(0);
    if (!frame.setProperty(correlation)) throw std::runtime_error("the writer refused the georeference");
}

void copy(Orvo::ReadImageFileFrameInterface& source, const std::string& path, const Orvo::Vector3d& corner,
          double pixel) {
    int rows = 0;
    int columns = 0;
    source.getDimensions(rows, columns);
    const Orvo::ColorKind kind = source.getDataModelKind();
    const Orvo::DataType rowType = source.getPixelDataSize();
    const int bits = source.getBitsPerPixel();

    Orvo::ImageFormatCodec& codec = codecFor(path);
    // The codec answers from the pixels alone: a palette or a transparency can still be refused when the frame is
    // written.
    if (!codec.canWriteImage(Orvo::DataModel(kind, rowType, bits), rows, columns))
        throw std::runtime_error(nameOf(codec) + " cannot hold these pixels");
    const std::unique_ptr<Orvo::WriteImageFileInterface> writer(codec.createWriteFile());
    if (!writer->setFile(Orvo::FileSpecifier::onDisk(path)))
        throw std::runtime_error("the " + nameOf(codec) + " writer cannot make " + path +
                                 ": it exists, or cannot be made");
    const std::unique_ptr<Orvo::WriteImageFileFrameInterface> frame(writer->createFrame());
    frame->setDimensions(rows, columns);
    frame->setDataModelKind(kind);  // before any property, which the JPEG and PNG frames would forget here
    frame->setDataBitsPerPixel(Orvo::bitsOfDataType(rowType));
    frame->setFileBitsPerPixel(bits);
    if (const int entries = source.getNumPaletteEntries(); entries > 0) {
        std::vector<unsigned char> palette(3 * std::size_t(entries));
        source.getPalette(entries, palette.data());
        frame->setPaletteSize(entries);
        frame->setPalette(palette.data());
    }

    // The old georeference stays behind: of several that a frame is given, the first would be written.
    const std::unique_ptr<Orvo::FormatCodecPropertySetIterator> properties(source.getProperties());
    for (const auto& property : properties->items()) {
        if (property->getPropertyId() == Orvo::PropertyId::Correlation) continue;
        const std::unique_ptr<Orvo::FormatCodecPropertyInterface> own = counterpart(*property, *frame);
        // A TIFF frame stores its own properties at once and answers false, so its answer is not asked for here.
        if (own) frame->setProperty(own.get());
        std::cout << (own ? "  copied " : "  left out ") << property->getName().text() << '\n';
    }
    place(*frame, corner, pixel);

    const std::unique_ptr<Orvo::RowIteratorInterface> pixels(source.createRowIterator());
    if (!pixels) throw std::runtime_error("the pixels of that frame cannot be delivered");
    // The PNG and JPEG writers answer 0, the BMP writer 1, and a TIFF writer the frames that it has written.
    const int written = writer->writeFrame(frame.get(), pixels.get());
    std::cout << "Wrote " << path << " as " << nameOf(codec) << "; writeFrame answered " << written << '\n';
}

void run(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1 && arguments.size() != 5)
        throw std::runtime_error(std::string("wrong arguments\n") + usage);
    const Orvo::FileSpecifier file = Orvo::FileSpecifier::onDisk(arguments[0]);
    Orvo::ImageFormatCodec& codec = codecOf(file);
    const std::unique_ptr<Orvo::ReadImageFileInterface> reader(codec.openForRead(file));
    if (!reader) throw std::bad_alloc();
    const std::unique_ptr<Orvo::ReadImageFileFrameInterface> frame(reader->openFrame(0));
    if (!frame) throw std::runtime_error(arguments[0] + " holds no frame");
    list(codec, *reader, *frame);
    if (arguments.size() == 5)
        copy(*frame, arguments[1], {number(arguments[2]), number(arguments[3]), 0}, number(arguments[4]));
}

}  // namespace

int main(int argc, char** argv) {
    std::cout.precision(12);
    try {
        run({argv + 1, argv + argc});
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "copy: " << failure.what() << '\n';
    } catch (Orvo::ORVOException* caught) {
        // The library throws its failures as pointers, and leaves them to the one that catches them to delete.
        const std::unique_ptr<Orvo::ORVOException> failure(caught);
        std::cerr << "copy: " << failure->message().text();
        if (const auto* coded = dynamic_cast<const Orvo::CodedException*>(failure.get()))
            std::cerr << " (code " << coded->code() << ')';
        std::cerr << '\n';
    }
    return 1;
}
