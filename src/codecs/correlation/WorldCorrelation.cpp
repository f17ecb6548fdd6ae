#include "codecs/correlation/WorldCorrelation.h"

#include <orvo/Exceptions.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "codecs/CodecFiles.h"
#include "codecs/correlation/Placement.h"
#include "codecs/correlation/TextScanner.h"
#include "os/Paths.h"
#include "os/StagedFile.h"

namespace Orvo {
namespace {

/// In the order of the file: a, d, b, e, c, f. The centre of the pixel in column i and row j lies at
/// (a i + b j + c, d i + e j + f).
using Coefficients = std::array<double, 6>;

constexpr int valueWidth = 37;
constexpr int valueDecimals = 14;

/// ".tif" gives ".tiw", ".jpeg" gives ".jpegw", and none gives ".w".
std::string worldExtension(std::string extension) {
    constexpr std::size_t dotAndThreeLetters = 4;
    if (extension.size() == dotAndThreeLetters) extension.pop_back();
    return extension.empty() ? ".w" : extension + 'w';
}

/// A carriage return ends a line only where no line feed is left.
std::string_view afterThisLine(std::string_view text) {
    const std::size_t lineFeed = text.find('\n');
    return text.substr(std::min(lineFeed != std::string_view::npos ? lineFeed : text.find('\r'), text.size()));
}

bool isDigit(char symbol) {
    return symbol >= '0' && symbol <= '9';
}

/// Programs in many languages write "2,5" for 2.5. A word with one comma between digits and no point gets a point
/// there.
std::string withDecimalPoints(std::string text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    for (std::size_t start = text.find_first_not_of(space); start != std::string::npos;
         start = text.find_first_not_of(space, start)) {
        const std::size_t end = std::min(text.find_first_of(space, start), text.size());
        const std::string_view word = std::string_view(text).substr(start, end - start);
        const std::size_t comma = word.find(',');
        if (comma != std::string_view::npos && comma > 0 && comma + 1 < word.size() && isDigit(word[comma - 1]) &&
            isDigit(word[comma + 1]) && word.find(',', comma + 1) == std::string_view::npos &&
            word.find('.') == std::string_view::npos)
            text[start + comma] = '.';
        start = end;
    }
    return text;
}

/// Whether the number just read stopped at a mark that goes on with digits, so that it is only the start of one.
bool isCut(std::string_view rest) {
    return rest.size() > 1 && (rest[0] == ',' || rest[0] == '.') && isDigit(rest[1]);
}

bool parse(std::string_view text, Coefficients& coefficients) {
    const std::string pointed = withDecimalPoints(std::string(text));
    std::string_view rest = pointed;
    for (double& value : coefficients) {
        TextScanner scanner(rest);
        if (!scanner.read(value) || isCut(scanner.rest())) return false;
        rest = afterThisLine(scanner.rest());
    }
    return true;
}

[[noreturn]] void failToWrite(std::string_view message) {
    fail<FileIOException>(message, FileIOException::SideFile);
}

/// Sets every value of `correlation` from the numbers of a world file of an image of `size`, or answers false.
bool placeByCoefficients(FormatCodecCorrelation& correlation, const Coefficients& coefficients, const Vector2i& size) {
    auto [a, d, b, e, c, f] = coefficients;
    // In a rotation the two have the same sign, and some writers store b turned over. A mirrored image's axes are
    // square as written, so b is turned back only where that makes them more nearly square than they are; a tie, as
    // at a quarter turn where a and e are 0, leaves the file as written.
    if (((b < 0 && d > 0) || (b > 0 && d < 0)) && std::abs(d * e - a * b) < std::abs(a * b + d * e)) b = -b;

    const double bottom = size.y - 0.5;
    const double right = size.x - 0.5;
    const WorldCorners corners{.lowerLeft = {b * bottom - a / 2 + c, e * bottom - d / 2 + f},
                               .upperLeft = {c - b / 2 - a / 2, f - d / 2 - e / 2},
                               .lowerRight = {c + b * bottom + a * right, f + e * bottom + d * right}};
    return placeByCorners(correlation, corners, size);
}

/// The text of a world file, or nothing where a number is not finite or does not fit into its line.
std::optional<std::string> printed(const Coefficients& coefficients) {
    std::string text;
    for (const double value : coefficients) {
        std::array<char, valueWidth> digits{};
        const auto [end, error] =
            std::to_chars(digits.data(), digits.data() + valueWidth, value, std::chars_format::fixed, valueDecimals);
        if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
        text.append(valueWidth - (end - digits.data()), ' ').append(digits.data(), end).push_back('\n');
    }
    return text;
}

[[noreturn]] void refuseGeoreference(const std::string& path, std::string_view reason) {
    failToWrite("Georeference Error: " + path + " would not place the image: " + std::string(reason));
}

/// The text of the world file at `path` of an image of `size`. Throws FileIOException, saying why, when it would not
/// place the image as it is read back.
std::string writtenText(const Coefficients& coefficients, const Vector2i& size, const std::string& path) {
    if (!std::ranges::all_of(coefficients, [](double value) { return std::isfinite(value); }))
        refuseGeoreference(path, "its numbers are not all finite");
    std::optional<std::string> text = printed(coefficients);
    if (!text) {
        // The widest number is one that does not fit.
        const double widest = *std::ranges::max_element(coefficients, {}, [](double value) { return std::abs(value); });
        std::array<char, valueWidth> shortest{};
        const char* last = std::to_chars(shortest.data(), shortest.data() + valueWidth, widest).ptr;
        refuseGeoreference(path, std::string(shortest.data(), std::size_t(last - shortest.data())) +
                                     " is wider than the " + std::to_string(valueWidth) + " characters of a line");
    }
    // An image of no size given counts as a pixel.
    const Vector2i image(std::max(size.x, 1), std::max(size.y, 1));
    Coefficients readBack{};
    FormatCodecCorrelation placed;
    if (!parse(*text, readBack) || !placeByCoefficients(placed, readBack, image) || !placesImage(placed, image))
        refuseGeoreference(path,
                           "its pixels span no area in the " + std::to_string(valueDecimals) + " decimals written");
    return std::move(*text);
}

Coefficients coefficientsOf(const FormatCodecCorrelation& correlation, int rows) {
    const Vector3d origin = correlation.getOrigin();
    const Vector2d pixel = correlation.getPixelSize();
    const Vector2d scale = correlation.getUnitScale();
    double rotation = 0;
    correlation.getRotation(rotation);
    const double a = std::cos(rotation) * pixel.x * scale.x;
    const double d = std::sin(rotation) * pixel.x * scale.x;
    const double b = std::sin(rotation) * pixel.y * scale.y;
    const double e = -std::cos(rotation) * pixel.y * scale.y;
    const double bottom = rows - 0.5;
    return {a, d, b, e, origin.x + a / 2 - bottom * b, origin.y + d / 2 - bottom * e};
}

/// Whether `old` places every pixel of an image of `size` where `coefficients` do, to a millionth of a pixel: what
/// numbers that were read and are written again keep, however they were rounded on the way.
bool placesAlike(const Coefficients& old, const Coefficients& coefficients, const Vector2i& size) {
    const double pixel = std::max(
        {std::abs(coefficients[0]), std::abs(coefficients[1]), std::abs(coefficients[2]), std::abs(coefficients[3])});
    const double tolerance = 1e-6 * pixel;
    const double across = std::max(size.x - 1, 0);
    const double down = std::max(size.y - 1, 0);
    const auto shift = [&](int column, int row, int offset) {
        return std::abs(old[column] - coefficients[column]) * across + std::abs(old[row] - coefficients[row]) * down +
               std::abs(old[offset] - coefficients[offset]);
    };
    return shift(0, 2, 4) <= tolerance && shift(1, 3, 5) <= tolerance;
}

/// Whether the file at `path` holds numbers that place the image as `coefficients` do: those that a world file of
/// them would hold, or others that differ by less than their last digits can say. Throws FileIOException when the
/// file cannot be read.
bool holds(const std::string& path, const Coefficients& coefficients, const Vector2i& size) {
    os::File file = os::File::openForReading(path.c_str());
    if (!file) failOnSideFile("File Create Error", path + " exists, and cannot be read", file.error());
    Coefficients old{};
    if (!parse(SideFileCorrelation::textOf(file), old)) return false;
    const std::optional<std::string> written = printed(coefficients);
    return (written && written == printed(old)) || placesAlike(old, coefficients, size);
}

}  // namespace

void failOnSideFile(std::string_view what, const std::string& path, std::error_code error) {
    failToWrite(std::string(what).append(": ").append(path).append(": ").append(error.message()));
}

FormatCodecWorldCorrelation::FormatCodecWorldCorrelation(ImageFormatCodec* codec, const FileSpecifier* image,
                                                         SideFileLocator* locator) {
    const std::string imagePath = image ? diskPathOf(*image) : "";
    if (imagePath.empty() || !locate(codec, image, locator, worldExtension(os::splitPath(imagePath).extension))) return;
    const os::PathPieces path = os::splitPath(sideFilePath());
    sideFileName_ = AsciiStringBuffer(path.baseName + path.extension);
    setTexts(AsciiStringBuffer("World File Correlation"),
             AsciiStringBuffer("Correlation information contained in World Files"));
}

FormatCodecWorldCorrelation::FormatCodecWorldCorrelation(const FileSpecifier& image,
                                                         const FormatCodecCorrelation& place)
    : FormatCodecWorldCorrelation(nullptr, &image, nullptr) {
    if (const auto* world = dynamic_cast<const FormatCodecWorldCorrelation*>(&place))
        writeLocation_ = world->writeLocation_;
    setOrigin(place.getOrigin());
    setUnitScale(place.getUnitScale());
    double rotation = 0;
    place.getRotation(rotation);
    setRotation(rotation);
    setPixelSize(place.getPixelSize());
    CorrelationUnit unit{};
    place.getUnit(unit);
    setUnit(unit);
}

void FormatCodecWorldCorrelation::writeSideFile() {
    std::optional<os::StagedFile> file = stageSideFile();
    if (file && !file->place()) failOnSideFile("File Create Error", sideFilePath(), file->error());
}

std::optional<os::StagedFile> FormatCodecWorldCorrelation::stageSideFile() {
    sideFile_ = FileSpecifier::onDisk(writtenPath());
    const std::string path = sideFilePath();
    const std::string text = writtenText(coefficientsOf(*this, imageSize_.y), imageSize_, path);
    os::StagedFile file(path.c_str(), os::Existing::Keep);
    if (file.error() == std::errc::file_exists) {
        if (isWritten()) return std::nullopt;
        failToWrite("File Create Error: " + path + " exists, and does not hold these numbers");
    }
    if (!file.file()) failOnSideFile("File Create Error", path, file.error());
    if (!file.file().write(0, text.data(), text.size())) failOnSideFile("File Write Error", path, file.file().error());
    return file;
}

bool FormatCodecWorldCorrelation::isWritten() const {
    return holds(writtenPath(), coefficientsOf(*this, imageSize_.y), imageSize_);
}

std::string FormatCodecWorldCorrelation::writtenPath() const {
    const std::string_view folder = writeLocation_.path().text();
    return folder.empty() ? sideFilePath() : std::string(folder).append(sideFileName_.text());
}

bool FormatCodecWorldCorrelation::read(os::File& file) {
    Coefficients coefficients{};
    return parse(textOf(file), coefficients) && placeByCoefficients(*this, coefficients, imageSize_);
}

}  // namespace Orvo
