// Reads one view of an image and saves it as a PNG.
#include <orvo/Exceptions.h>
#include <veltrane/Veltrane.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Opens an image as a pipe, has the pipe draw a rectangle of it into memory and writes that memory
// out as a PNG. run() checks the arguments before it opens anything, sizes a Canvas for the region
// and lets the pipe fill it. save() then passes the same Canvas to the writer as its source of
// rows. Failures travel as std::runtime_error or as pointers to Orvo::ORVOException, which whoever
// catches them deletes; main() turns both into a message and exit status 1.
constexpr const char* usage = R"(usage: view IMAGE OUTPUT.png fast|smooth WIDTH HEIGHT [LEFT TOP COLUMNS ROWS]
Draws IMAGE at WIDTH x HEIGHT (a HEIGHT of 0 keeps its shape) and saves that drawing, or the given region of it.)";

/// R, G, B, A pixels in rows that are padded as the pipe wants them, and that a writer can take one by one.
class Canvas : public Orvo::RowIteratorInterface {
public:
    // The fields are initialised in the order of their declaration, so size_ and rowBytes_ must
    // stay ahead of bytes_. The cast makes the product a std::size_t, where an int could overflow
    // for a large region.
    explicit Canvas(Orvo::Vector2i size)
        : size_(size),
          rowBytes_(Orvo::computeRowBytes(size.x, Orvo::DataType::Bits32)),
          bytes_(std::size_t(rowBytes_) * size.y) {}

    void* pixels() { return bytes_.data(); }

    int getRowBytes() override { return rowBytes_; }
    // Copies a whole row with its padding, so the buffer must hold at least getRowBytes() bytes.
    void copyRow(Orvo::DataBuffer& row) override { std::copy_n(&bytes_[y_ * rowBytes_], rowBytes_, row.data()); }
    // Steps first and then tells whether a row is there: three rows give true, true, false. After
    // the false, y_ is past the end, and rewind() must come before another copyRow().
    bool nextRow() override { return ++y_ < size_.y; }
    int getNumRows() override { return size_.y; }
    int getNumColumns() override { return size_.x; }
    void rewind() override { y_ = 0; }
    bool finish() override { return true; }

private:
    Orvo::Vector2i size_;
    int rowBytes_;
    std::vector<std::uint8_t> bytes_;
    std::ptrdiff_t y_ = 0;
};

int number(const std::string& text, int least) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parser stops at the first character that is no digit, so "12x" is caught by the look at
    // *end. For a clean number, end points at the string's closing null, which may be read.
    if (error != std::errc() || *end != '\0' || value < least)
        throw std::runtime_error("'" + text + "' is not a whole number of at least " + std::to_string(least));
    return value;
}

Orvo::ImageFormatCodec& pngCodec() {
    for (unsigned index = 0; index < Veltrane::GetNumCodecs(); ++index) {
        Orvo::StringBuffer name;
        if (Veltrane::GetCodec(index)->getName(name) && name.text() == "PNG") return *Veltrane::GetCodec(index);
    }
    throw std::runtime_error("there is no PNG codec");
}

void save(Canvas& canvas, const std::string& path) try {
    const std::unique_ptr<Orvo::WriteImageFileInterface> writer(pngCodec().createWriteFile());
    writer->setFile(Orvo::FileSpecifier::onDisk(path));
    const std::unique_ptr<Orvo::WriteImageFileFrameInterface> frame(writer->createFrame());
    // Rows come first here, so the height goes before the width.
    frame->setDimensions(canvas.getNumRows(), canvas.getNumColumns());
    frame->setDataModelKind(Orvo::ColorKind::Rgb);
    frame->setDataBitsPerPixel(32);
    frame->setFileBitsPerPixel(24);
    writer->writeFrame(frame.get(), &canvas);
} catch (Orvo::ORVOException* failure) {
    // The exception was thrown as a pointer, so the handler must free it.
    delete failure;
    throw std::runtime_error("cannot write " + path);
}

void run(std::vector<std::string> arguments) {
    if ((arguments.size() != 5 && arguments.size() != 9) || (arguments[2] != "fast" && arguments[2] != "smooth"))
        throw std::runtime_error(std::string("wrong arguments\n") + usage);
    const int quality = arguments[2] == "smooth" ? Veltrane::SmoothQuality : Veltrane::FastQuality;
    Orvo::Vector2i target(number(arguments[3], 1), number(arguments[4], 0));

    ImagePipe* connected = nullptr;
    if (Veltrane::Connect(arguments[0].data(), connected) != Veltrane::Success)
        throw std::runtime_error("cannot read " + arguments[0] + " as a TIFF, PNG, BMP or JPEG image");
    const std::unique_ptr<ImagePipe, decltype(&Veltrane::Disconnect)> pipe(connected, Veltrane::Disconnect);
    // The 1.0 moves the sum into floating point, which avoids integer overflow and truncation. A
    // 300 x 200 image at width 100 gives 66.67 and so 67 rows; a 1000 x 2 image gives 0.2, which
    // is raised to 1.
    if (target.y == 0) target.y = std::max(Orvo::roundToInt(1.0 * target.x * pipe->size().y / pipe->size().x), 1);

    const bool whole = arguments.size() == 5;
    const Orvo::Vector2i corner =
        whole ? Orvo::Vector2i() : Orvo::Vector2i(number(arguments[5], 0), number(arguments[6], 0));
    const Orvo::Vector2i region = whole ? target : Orvo::Vector2i(number(arguments[7], 1), number(arguments[8], 1));
    Canvas canvas(region);
    void* pixels = canvas.pixels();
    // The offsets say where the drawing lies relative to the region, hence the minus signs: with
    // LEFT 10, column 10 of the drawing lands in column 0 of the canvas.
    if (pipe->read(target, -corner.x, -corner.y, region.x, region.y, quality, Veltrane::RgbaLayout, &pixels, 0, 0, 0, 0,
                   0) != Veltrane::Success)
        throw std::runtime_error("cannot read that view: the region must overlap the drawing and be at least 3 x 3");
    save(canvas, arguments[1]);
    std::cout << "Saved " << region.x << " x " << region.y << " pixels as " << arguments[1] << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run({argv + 1, argv + argc});
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "view: " << failure.what() << '\n';
    } catch (Orvo::ORVOException* failure) {
        std::cerr << "view: " << failure->message().text() << '\n';
        delete failure;
    }
    return 1;
}
