// What a viewer asks of the module, each job beside its limit. A first view costs at least what the bare codec
// library needs to decode it; a later view at least one copy of its pixels. The two take turns, so that a slow spell
// of the machine meets both, and "ratio" compares their best times. "memory_mib" is the most by which the module
// made the process larger than it was before the job.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <orvo/ImageFormatCodec.h>
#include <png.h>
#include <unistd.h>
#include <veltrane/Veltrane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BareCodecs.h"
#include "Seams.h"

namespace bench {
namespace {

using namespace Veltrane;
using Orvo::Extent;
using Orvo::Vector2i;

struct ImageFile {
    std::string path;
    Vector2i size;
};

struct View {
    Vector2i target;
    Extent region;
    Quality quality = FastQuality;
    Layout layout = RgbaLayout;
};

class Connection {
public:
    explicit Connection(ImageFile image) {
        if (Connect(image.path.data(), pipe_) != Success) throw std::runtime_error("cannot connect to " + image.path);
    }
    Connection(const Connection&) = delete;
    ~Connection() { Disconnect(pipe_); }

    void read(const View& view, void* pixels) {
        const Vector2i size = view.region.size();
        if (pipe_->read(view.target, -view.region.min.x, -view.region.min.y, size.x, size.y, view.quality, view.layout,
                        &pixels, 0, 0, 0, 0, 0) != Success)
            throw std::runtime_error("a read failed");
    }

private:
    ImagePipe* pipe_ = nullptr;
};

/// Rows of R, G, B, A for a writer.
class PixelRows final : public Orvo::RowIteratorInterface {
public:
    PixelRows(const std::vector<std::uint8_t>& pixels, const Vector2i& size) : pixels_(pixels), size_(size) {}

    int getRowBytes() override { return 4 * size_.x; }
    void copyRow(Orvo::DataBuffer& row) override {
        std::memcpy(row.data(), &pixels_[std::size_t(4) * size_.x * y_], std::size_t(4) * size_.x);
    }
    bool nextRow() override { return ++y_ < size_.y; }
    int getNumRows() override { return size_.y; }
    int getNumColumns() override { return size_.x; }
    void rewind() override { y_ = 0; }
    bool finish() override { return true; }

private:
    const std::vector<std::uint8_t>& pixels_;
    Vector2i size_;
    int y_ = 0;
};

/// A small picture saved as a PNG, through the codec of the module or by libpng alone into a file opened with stdio,
/// as a host that saves without the module does.
class Saver {
public:
    static constexpr Vector2i size{64, 64};

    Saver() : pixels_(std::size_t(4) * size.x * size.y) {
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = std::uint8_t(i % 4 == 3 ? 255 : i * 2654435761U >> 24);
        for (unsigned index = 0; index < GetNumCodecs(); ++index)
            if (Orvo::StringBuffer name; GetCodec(index)->getName(name) && name.text() == "PNG")
                codec_ = GetCodec(index);
        if (!codec_) throw std::runtime_error("there is no PNG codec");
    }

    void save(const std::string& path) {
        const std::unique_ptr<Orvo::WriteImageFileInterface> writer(codec_->createWriteFile());
        writer->setFile(Orvo::FileSpecifier::onDisk(path));
        const std::unique_ptr<Orvo::WriteImageFileFrameInterface> frame(writer->createFrame());
        frame->setDimensions(size.y, size.x);
        frame->setDataModelKind(Orvo::ColorKind::Rgb);
        frame->setDataBitsPerPixel(32);
        frame->setFileBitsPerPixel(24);
        PixelRows rows(pixels_, size);
        writer->writeFrame(frame.get(), &rows);
    }

    void saveBare(const std::string& path) {
        const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!file) throw std::runtime_error("cannot open " + path);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file.get());
        png_set_IHDR(png, info, size.x, size.y, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (int y = 0; y < size.y; ++y) png_write_row(png, &pixels_[std::size_t(4) * size.x * y]);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }

private:
    std::vector<std::uint8_t> pixels_;
    Orvo::ImageFormatCodec* codec_ = nullptr;
};

class Race {
public:
    /// `divisor` shrinks the images and the screen, for a run that only has to finish.
    explicit Race(int divisor) : divisor_(divisor), screen_(shrunk({1920, 1080})) {
        std::filesystem::create_directory(folder_);
        const Picture photo = drawPhoto(shrunk({6000, 4000}));
        const ImageFile jpeg{folder_ / "photo.jpg", photo.size};
        const ImageFile png{folder_ / "photo.png", photo.size};
        const ImageFile tiff{folder_ / "photo.tif", photo.size};
        const ImageFile wide{folder_ / "wide.tif", shrunk({24000, 8000})};
        const ImageFile scan{folder_ / "scan.tif", shrunk({14000, 10000})};
        const ImageFile wideInLargeTiles{folder_ / "wide-512.tif", wide.size};
        writeJpeg(jpeg.path, photo);
        writePng(png.path, photo);
        writeTiledTiff(tiff.path, photo, tiff.size);
        writeTiledTiff(wide.path, photo, wide.size);
        writeTiledTiff(wideInLargeTiles.path, photo, wide.size, 512);
        writeFaxTiff(scan.path, drawScan(photo, scan.size));
        pixels_.assign(std::size_t(4) * photo.size.x * photo.size.y, 1);
        memory_ = pixels_;

        for (const ImageFile& image : {jpeg, png, tiff})
            addFirstView("whole", image, {image.size, Extent({}, image.size)});
        for (const ImageFile& image : {jpeg, png, tiff, wide, scan}) addFirstView("fit", image, fitted(image));
        addFirstView("screen", wide, screenAt(wide, 1, 0.5, 0.5));
        for (const ImageFile& image : {jpeg, tiff, wide, scan}) addFirstZoomOut(image);
        for (const ImageFile& image : {wide, wideInLargeTiles}) addConnect(image);
        for (const ImageFile& image : {jpeg, scan}) {
            addLaterViews("pan", image, false, FastQuality, RgbaLayout);
            addLaterViews("pan-bgra", image, false, FastQuality, BgraLayout);
            addLaterViews("zoom-fast", image, true, FastQuality, RgbaLayout);
            addLaterViews("zoom-smooth", image, true, SmoothQuality, RgbaLayout);
        }
        addSeams(folder_ / "noise.png");
        addSaves();
    }
    ~Race() { std::filesystem::remove_all(folder_); }

private:
    static constexpr int rounds = 5;
    static constexpr int viewsPerRound = 16;

    Vector2i shrunk(const Vector2i& size) const { return {size.x / divisor_, size.y / divisor_}; }

    View screenAt(const ImageFile& image, double scale, double across, double down) const {
        const Vector2i target(int(image.size.x * scale), int(image.size.y * scale));
        const Vector2i size(std::min(target.x, screen_.x), std::min(target.y, screen_.y));
        return {target, Extent({int((target.x - size.x) * across), int((target.y - size.y) * down)}, size)};
    }

    View fitted(const ImageFile& image) const {
        View view = screenAt(image, std::min(1.0 * screen_.x / image.size.x, 1.0 * screen_.y / image.size.y), 0, 0);
        view.quality = SmoothQuality;
        return view;
    }

    /// A line of the process's status, in MiB.
    static double statusMib(std::string_view name) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with(name)) return std::stod(line.substr(name.size())) / 1024;
        throw std::runtime_error("no " + std::string(name) + " in the status");
    }

    /// How much more memory the process held at most while `work` ran than before it.
    static double growthMib(const std::function<void()>& work) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the present size
        const double before = statusMib("VmRSS:");
        work();
        return statusMib("VmHWM:") - before;
    }

    static double millisecondsOf(const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    /// `prepare`, if there is one, runs before each round of ours, and is not timed.
    static void compare(benchmark::State& state, int views, const std::function<void()>& limit,
                        const std::function<void()>& ours, const std::function<void()>& prepare = {}) {
        double bestLimit = std::numeric_limits<double>::max();
        double bestOurs = bestLimit;
        for ([[maybe_unused]] auto round : state) {
            bestLimit = std::min(bestLimit, millisecondsOf(limit) / views);
            if (prepare) prepare();
            const double time = millisecondsOf(ours) / views;
            bestOurs = std::min(bestOurs, time);
            state.SetIterationTime(time / 1000);
        }
        // In a round of its own, which is not timed: counting the memory again from the present hands back what the
        // process had freed, and the round after it would pay to take it once more.
        if (prepare) prepare();
        const double memory = growthMib(ours);
        state.counters = {{"limit_ms", bestLimit}, {"ratio", bestOurs / bestLimit}, {"memory_mib", memory}};
    }

    template <class Run>
    static void add(const std::string& job, const ImageFile& image, Run run) {
        const std::string name = job + "/" + std::filesystem::path(image.path).filename().string();
        benchmark::RegisterBenchmark(name.c_str(), run)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }

    /// Connects, reads and disconnects.
    void addFirstView(const std::string& job, const ImageFile& image, const View& view) {
        const Extent decoded = view.target == image.size ? view.region : Extent({}, image.size);
        add(job, image, [=, this](benchmark::State& state) {
            compare(
                state, 1, [&] { decode(image.path, decoded); }, [&] { Connection(image).read(view, pixels_.data()); });
        });
    }

    /// Connects and disconnects. Only a file that is not read in place is decoded then, all of it.
    void addConnect(const ImageFile& image) {
        add("connect", image, [=](benchmark::State& state) {
            compare(
                state, 1, [&] { decode(image.path, Extent({}, image.size)); }, [&] { Connection{image}; });
        });
    }

    /// Zooms out to half the size, right after a connect and a screen at 1:1. The reduced level is built from the
    /// whole image then, so the limit is what the bare codec library needs to decode all of it.
    void addFirstZoomOut(const ImageFile& image) {
        const View first = screenAt(image, 1, 0.5, 0.5);
        View halved = screenAt(image, 0.5, 0.5, 0.5);
        halved.quality = SmoothQuality;
        add("zoom-out", image, [=, this](benchmark::State& state) {
            std::optional<Connection> connection;
            compare(
                state, 1, [&] { decode(image.path, Extent({}, image.size)); },
                [&] { connection->read(halved, pixels_.data()); },
                [&] {
                    connection.emplace(image);
                    connection->read(first, pixels_.data());
                });
        });
    }

    /// Reads screens all over an image that is connected and has been seen before, after one pass over them all has
    /// built the reduced levels that they need.
    void addLaterViews(const std::string& job, const ImageFile& image, bool zooms, Quality quality, Layout layout) {
        std::vector<View> views;
        for (int i = 0; i < viewsPerRound; ++i) {
            const View screen = screenAt(image, zooms ? 0.2 + 0.047 * i : 1, i * 7 % 16 / 16.0, i * 5 % 16 / 16.0);
            views.push_back({screen.target, screen.region, quality, layout});
        }
        add(job, image, [=, this](benchmark::State& state) {
            Connection connection(image);
            const auto readAll = [&] {
                for (const View& view : views) connection.read(view, pixels_.data());
            };
            readAll();
            compare(
                state, viewsPerRound, [&] { copyAll(views); }, readAll);
        });
    }

    /// Saves a batch of small new files, each under a name of its own, or replaces one file as often, which is then
    /// flushed to the disk each time.
    void addSaves() {
        constexpr int saves = 200;
        const ImageFile picture{folder_ / "saved.png", Saver::size};
        for (const bool replace : {false, true}) {
            add(replace ? "save-replace" : "save-new", picture, [=, this](benchmark::State& state) {
                Saver saver;
                int batch = 0;
                const auto saveAll = [&](void (Saver::*save)(const std::string&)) {
                    ++batch;
                    for (int i = 0; i < saves; ++i) {
                        const int number = replace ? 0 : batch * saves + i;
                        (saver.*save)(folder_ / ("saved-" + std::to_string(number) + ".png"));
                    }
                };
                saver.save(folder_ / "saved-0.png");
                compare(
                    state, saves, [&] { saveAll(&Saver::saveBare); }, [&] { saveAll(&Saver::save); });
                for (const auto& entry : std::filesystem::directory_iterator(folder_))
                    if (entry.path().filename().string().starts_with("saved-")) std::filesystem::remove(entry.path());
            });
        }
    }

    void copyAll(const std::vector<View>& views) {
        const Vector2i photo = shrunk({6000, 4000});
        for (const View& view : views) {
            const Vector2i size = view.region.size();
            const Vector2i corner(view.region.min.x % (photo.x - size.x), view.region.min.y % (photo.y - size.y));
            for (std::size_t y = 0; y < std::size_t(size.y); ++y)
                std::memcpy(&pixels_[4 * y * size.x], &memory_[4 * ((corner.y + y) * photo.x + corner.x)],
                            std::size_t(4) * size.x);
            benchmark::ClobberMemory();
        }
    }

    int divisor_;
    Vector2i screen_;
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("veltrane-bench-" + std::to_string(getpid()));
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint8_t> memory_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bool brief = argc == 2 && argv[1] == std::string_view("--brief");
    if (!brief && benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bench::Race race(brief ? 8 : 1);
    benchmark::RunSpecifiedBenchmarks();
}
