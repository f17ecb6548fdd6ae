/*
 * Refuses the library one request for memory or disk after another and checks that each refusal is
 * reported properly, leaves no resource behind and does not spoil the next attempt. A test hands a
 * trial to sweep(), which repeats it with the fault one request later each time until the fault no
 * longer strikes. Inside the trial, only the calls wrapped in the fault's during() meet the
 * refusal, while preparation and comparison run undisturbed. Parameterized fixtures do this for
 * reading and writing the sample formats. One test caps the address space of a child process
 * instead, so that memory really runs out.
 */
#include <functional>

#include "Faults.h"
#include "Holdings.h"
#include "Samples.h"
#include "support/Child.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

/// Runs `trial` once for each request that it makes of the system, which is refused: once alone, and once with all
/// that follow. No trial may keep anything.
void sweep(Resource memory, const std::function<void(Fault&)>& trial) {
    // The run without a fault comes first, so whatever is set up only once is in place before
    // holdings are compared. Trials may also take their reference result from it.
    Fault none;
    trial(none);
    // With 5 memory and 3 disk requests in a trial, the runs 0 to 4 and 0 to 2 strike, each once
    // alone and once lasting, which counts 5 + 5 + 3 + 3 = 16 faults.
    int faults = 0;
    for (const Resource resource : {memory, Resource::Disk})
        for (const bool lasting : {false, true})
            for (int first = 0; !testing::Test::HasFailure(); ++first, ++faults) {
                SCOPED_TRACE(testing::Message() << (resource == Resource::Disk ? "disk" : "memory") << " request "
                                                << first << (lasting ? " and all later ones" : ""));
                Fault fault{resource, first, lasting};
                const Holdings before = Holdings::now();
                trial(fault);
                const Holdings after = Holdings::now();
                EXPECT_EQ(after, before);
                // No request was left to refuse, so this kind of fault is done. Leaving here skips
                // the increments, and the run is not counted.
                if (!fault.hasStruck()) break;
            }
    // Catches a trial that sends none of its requests through the fault, which would otherwise
    // pass without testing anything.
    EXPECT_GT(faults, 0);
    std::cout << faults << " faults\n";
}

/// A failure of the library under `fault` says what was refused: memory that ran out, or else the disk.
void expectTheFault(const std::unique_ptr<ORVOException>& failure, const Fault& fault) {
    // The cast yields null for other kinds of exception. These are accepted only under a disk
    // fault, while a memory fault has to be reported as OutOfMemory.
    const auto* system = dynamic_cast<const SystemException*>(failure.get());
    const bool ranOut = system && system->code() == SystemException::OutOfMemory;
    EXPECT_TRUE(ranOut || fault.resource == Resource::Disk) << failure->message().text();
}

/// A smooth read of the top left corner of the image at `percent` of its size. Nothing when it fails.
std::optional<Bytes> corner(ImagePipe& pipe, int percent, Fault& fault) {
    const Vector2i target(pipe.size().x * percent / 100, pipe.size().y * percent / 100);
    // The region is at most 80 by 20 pixels: an image 400 wide has a target width of 160 at 40
    // percent, of which 80 are read.
    const Vector2i region(std::min(target.x, 80), std::min(target.y, 20));
    // Bytes that the read leaves alone keep the same filler in each result, so whole buffers can
    // be compared.
    Bytes pixels((region.x + 1) * region.y * 4, untouchedByte);
    void* buffer = pixels.data();
    const long status = fault.during(
        [&] { return pipe.read(target, 0, 0, region.x, region.y, SmoothQuality, BgraLayout, &buffer, 0, 0, 0, 0, 0); });
    EXPECT_TRUE(status == Success || status == Failure);
    return status == Success ? std::optional(pixels) : std::nullopt;
}

std::optional<Bytes> corner(ImagePipe& pipe, int percent) {
    Fault none;
    return corner(pipe, percent, none);
}

// Failure is accepted for either kind of fault, but OutOfMemory only where memory was refused. A
// disk error must not pass for a lack of memory.
void expectFailureFrom(const Fault& fault, long status) {
    EXPECT_TRUE(fault.hasStruck());
    EXPECT_TRUE(status == Failure || (status == OutOfMemory && fault.resource != Resource::Disk)) << status;
}

/// libtiff 4.5 itself crashes or leaks when malloc() fails while it sets up a compression.
constexpr Resource sparingLibtiff = Resource::Objects;

struct Source {
    // Becomes part of the test's name through PrintTo(), so it must be unique within its suite and
    // consist of letters, digits and underscores.
    const char* name;
    Bytes (*file)();
    // Passed on by the tests that connect to a buffer or a stream. BMP goes there with the
    // default.
    ImageFormat format{-1};
    int percent = 40;  ///< below 50, a reduced copy of the whole image is made first
    // The kind of memory request that the sweep refuses for this source.
    Resource memory = Resource::Memory;
};

void PrintTo(const Source& source, std::ostream* out) {
    *out << source.name;
}

const Source bmp{"Bmp", [] { return Sample{"BMP"}.file(); }};
const Source jpeg{"Jpeg", [] { return Sample{"JPEG"}.file(); }, JfifFormat};
const Source png{"TransparentPng", [] { return transparentPng(); }, PngFormat};
const Source sources[] = {
    bmp,
    jpeg,
    png,
    {"InterlacedPng", [] { return transparentPng(true); }, PngFormat},
    {.name = "LzwTiff",
     .file = [] { return Sample{.format = "TIFF", .compression = "LZW"}.file(); },
     .memory = sparingLibtiff},
    {"DirectlyReadTiff", directlyReadTiff},
    {.name = "DelayLoadedTiff", .file = [] { return delayLoaded("TIFF"); }, .percent = 60},
};

class FailingReads : public HostTest, public testing::WithParamInterface<Source> {
protected:
    // The member initializers have already loaded the file and built the path. The reference is
    // read here without a fault, and value() throws if even that read fails.
    FailingReads() {
        writeFile(path, file);
        expected = corner(*connect(path), percent).value();
    }

    // Sweeps one way of connecting. `form` is called again after each failure, so it has to work
    // any number of times.
    void sweepConnect(const std::function<long(ImagePipe*&)>& form) {
        const Bytes unscaled = corner(*connect(path), 100).value();
        sweep(GetParam().memory, [&](Fault& fault) {
            // A marker that is not null and is never dereferenced. It shows that a failed connect
            // leaves the caller's pointer as it was, instead of clearing it.
            auto* const former = reinterpret_cast<ImagePipe*>(this);
            ImagePipe* pipe = former;
            if (const long status = fault.during([&] { return form(pipe); }); status != Success) {
                expectFailureFrom(fault, status);
                EXPECT_EQ(pipe, former);
                // The same call has to succeed once the fault is over, so the failure may not
                // leave anything behind that blocks the image.
                ASSERT_EQ(form(pipe), Success);
            }
            // Pipe takes over the raw pointer, so the connection is closed before sweep() compares
            // the holdings.
            EXPECT_TRUE(corner(*Pipe(pipe), 100) == unscaled);
        });
    }

    Bytes file = GetParam().file();
    const int percent = GetParam().percent;
    std::string path = scratch.path("image");
    Bytes expected;
};

INSTANTIATE_TEST_SUITE_P(, FailingReads, testing::ValuesIn(sources), testing::PrintToStringParamName());

TEST_P(FailingReads, ConnectToAPath) {
    sweepConnect([&](ImagePipe*& pipe) { return Connect(path.data(), pipe); });
}

TEST_P(FailingReads, ReadReduced) {
    sweep(GetParam().memory, [&](Fault& fault) {
        // Connecting happens outside the fault, so only requests made by the read itself are
        // refused.
        const Pipe pipe = connect(path);
        const std::optional<Bytes> seen = corner(*pipe, percent, fault);
        // A read may succeed in spite of a refusal, but then its pixels must be exact. A failed
        // read is excused only by a fault that struck.
        EXPECT_TRUE(seen ? seen == expected : fault.hasStruck());
        // The same pipe is read again, which would reveal a half-made reduced copy that had been
        // kept.
        EXPECT_TRUE(corner(*pipe, percent) == expected);
    });
}

TEST_P(FailingReads, CreateABitmap) {
    std::optional<Bytes> first;
    sweep(GetParam().memory, [&](Fault& fault) {
        HBITMAP bitmap = nullptr;
        const auto create = [&] { return CreateBitmap(bitmap, path.data(), true); };
        if (const long status = fault.during(create); status != Success) {
            expectFailureFrom(fault, status);
            // Unlike the pipe in sweepConnect(), the bitmap was null before the call and has to be
            // null after a failure.
            EXPECT_EQ(bitmap, nullptr);
            ASSERT_EQ(create(), Success);
        }
        // The pixels are copied out before the bitmap is deleted. The first copy stems from the
        // run without a fault and serves as the reference for the others.
        const Bytes bits(bitmap->bits, bitmap->bits + bitmap->rowBytes * bitmap->info.bmiHeader.biHeight);
        DeleteBitmap(bitmap);
        if (!first) first = bits;
        EXPECT_TRUE(bits == first);
    });
}

/// The codec that claims the file.
ImageFormatCodec& codecOf(const FileSpecifier& file) {
    // Codecs are asked in the order of their index, and the first that claims the file is taken.
    for (unsigned index = 0; index < GetNumCodecs(); ++index)
        if (GetCodec(index)->identifyFile(file, nullptr) == ProbeAnswer::Mine) return *GetCodec(index);
    throw std::runtime_error("no codec reads the file");
}

// A type of its own keeps a frame that was not found apart from the empty result, which stands for
// a lack of memory.
struct NoFrame {};

/// The pixels of the file's first frame through the codec contract, whose calls alone meet the fault; nothing where the
/// codec answers null for a lack of memory. Throws NoFrame when the file seems to have none.
std::optional<Raster> readThroughCodec(ImageFormatCodec& codec, const FileSpecifier& file, Fault& fault) {
    // Reader, frame and rows each come from the one before. As locals they are destroyed in
    // reverse order, also when a later step throws.
    const auto reader = own(fault.during([&] { return codec.openForRead(file); }));
    if (!reader) return std::nullopt;
    const auto frame = own(fault.during([&] { return reader->openFrame(0); }));
    if (!frame) throw NoFrame();
    const auto rows = own(fault.during([&] { return frame->createRowIterator(); }));
    if (!rows) return std::nullopt;
    // The raster and the row buffer belong to the test and are made outside the fault, so a
    // refusal cannot hit them.
    Raster pixels({rows->getNumColumns(), rows->getNumRows()}, bitsOfDataType(frame->getPixelDataSize()));
    DataBuffer row(rows->getRowBytes());
    fault.during([&] { rows->rewind(); });
    for (int y = 0; y < pixels.size.y; ++y) {
        fault.during([&] { rows->copyRow(row); });
        pixels.setRow(y, row.data());
        fault.during([&] { rows->nextRow(); });
    }
    fault.during([&] { rows->finish(); });
    return pixels;
}

TEST_P(FailingReads, IdentifyTheFileOrSayThatMemoryRanOut) {
    const FileSpecifier image = FileSpecifier::onDisk(path);
    ImageFormatCodec& codec = codecOf(image);
    sweep(GetParam().memory, [&](Fault& fault) {
        try {
            const ProbeAnswer answer = fault.during([&] { return codec.identifyFile(image, nullptr); });
            // Under a memory fault the codec may not disown a file it can read: it either claims
            // the file or throws OutOfMemory. Under a disk fault any answer will do.
            EXPECT_TRUE(answer == ProbeAnswer::Mine || fault.resource == Resource::Disk);
        } catch (ORVOException* caught) {
            const auto failure = own(caught);
            const auto* system = dynamic_cast<SystemException*>(caught);
            EXPECT_TRUE(system && system->code() == SystemException::OutOfMemory) << caught->message().text();
        } catch (const std::bad_alloc&) {
            // After a single refusal the next request succeeds, so the library could have made its
            // own exception. Only a lasting shortage excuses std::bad_alloc.
            EXPECT_TRUE(fault.lasting) << "there was memory for an exception of the library";
        }
    });
}

TEST_P(FailingReads, ReadTheRowsThroughTheCodec) {
    const FileSpecifier image = FileSpecifier::onDisk(path);
    ImageFormatCodec& codec = codecOf(image);
    Fault none;
    const Raster whole = readThroughCodec(codec, image, none).value();
    sweep(GetParam().memory, [&](Fault& fault) {
        try {
            const std::optional<Raster> seen = readThroughCodec(codec, image, fault);
            EXPECT_TRUE(seen ? *seen == whole : fault.hasStruck());
        } catch (ORVOException* caught) {
            expectTheFault(own(caught), fault);
        } catch (const std::bad_alloc&) {
            EXPECT_TRUE(fault.lasting) << "there was memory for an exception of the library";
        } catch (NoFrame) {
            // A damaged read can look like a file without frames, but a lack of memory must not be
            // mistaken for one.
            EXPECT_EQ(fault.resource, Resource::Disk) << "a frame was lost for a lack of memory";
        }
    });
}

TEST_P(FailingReads, ReadAFileThatWasCutShort) {
    const std::optional<Raster> whole = view(*connect(path));
    for (std::size_t eighths = 0; eighths < 8; ++eighths) {
        const Pipe pipe = connect(path);
        // The file is cut after connecting, to between none and seven eighths of its length: 8000
        // bytes become 0, 1000 and so on up to 7000.
        std::filesystem::resize_file(path, file.size() * eighths / 8);
        const std::optional<Bytes> seen = corner(*pipe, percent);
        // The read may fail, or succeed if it needs nothing from the missing part, but it must not
        // deliver wrong pixels as a success.
        EXPECT_TRUE(!seen || seen == expected) << eighths;
        writeFile(path, file);
        // With the file restored, the pipe that met the short file has to show the whole image, so
        // no failure may stick to it.
        EXPECT_TRUE(view(*pipe) == whole) << eighths;
    }
}

/// Once the bytes are copied, all formats go the way of a path. So the few that differ are enough here.
using FailingTransfers = FailingReads;

INSTANTIATE_TEST_SUITE_P(, FailingTransfers, testing::Values(bmp, jpeg, png), testing::PrintToStringParamName());

TEST_P(FailingTransfers, ConnectToABuffer) {
    sweepConnect([&](ImagePipe*& pipe) { return Connect(file.data(), file.size(), GetParam().format, pipe); });
}

TEST_P(FailingTransfers, ConnectToAStream) {
    sweepConnect([&](ImagePipe*& pipe) {
        // A new stream for each call: after a failed connect the form runs again, and a stream
        // that was partly read would not start at the beginning.
        InputStream stream(file);
        return Connect(&stream, GetParam().format, pipe);
    });
}

using FailingSystem = HostTest;

TEST_F(FailingSystem, ADisconnectThatMovesAnotherImageDoesNotSpoilIt) {
    const Bytes large = Sample{"BMP", Raster::opaqueNoise({400, 400})}.file();
    const Sample small{"BMP"};
    sweep(Resource::Memory, [&](Fault& fault) {
        Pipe first = connect(large);
        const Pipe second = connect(small.file());
        // release() gives up ownership, so the pipe is not closed a second time. Disconnect has to
        // report success even when the move it causes is refused something.
        EXPECT_EQ(fault.during([&] { return Disconnect(first.release()); }), Success);
        // Whether the second image was moved or left in place, its pixels have to be intact.
        EXPECT_TRUE(view(*second) == small.pixels);
        // A paging file that could not be cut is cut the next time.
        connect(large);
    });
}

TEST_F(FailingSystem, ATiledTiffThatHasLostItsCompressionIsNotCounted) {
    const Raster pixels({8, 8}, 8);
    const auto writer = own(codecNamed("TIFF").createWriteFile());
    writer->setFile(scratch.file("image"));
    const auto frame = own(writer->createFrame());
    frame->setDimensions(pixels.size.y, pixels.size.x);
    frame->setDataModelKind(ColorKind::Gray);
    frame->setProperty(own(frame->createProperty(PropertyId::DataOrganization)).get());
    const auto compression = own(frame->createProperty(PropertyId::Compression));
    selectItem(dynamic_cast<FormatCodecExclusivePropertySetInterface&>(*compression), "LZW");
    // The first memory request made while the compression is set is refused, and the fault ends
    // with this statement. The answer is dropped because the next check is about what the writer
    // makes of the frame.
    Fault{Resource::Memory, 0}.during([&] { return frame->setProperty(compression.get()); });
    RasterIterator rows(pixels);
    // No fault is active any more, so the frame itself must reveal the loss. The writer answers 0
    // instead of counting a frame without the compression that was asked for.
    EXPECT_EQ(writer->writeFrame(frame.get(), &rows), 0);
}

TEST_F(FailingSystem, TheCodecsAnswerNullForWhatMemoryRunsOutFor) {
    const auto answersNull = [](const auto& make) {
        sweep(Resource::Objects, [&](Fault& fault) {
            try {
                // own() frees whatever the factory returned. Only std::bad_alloc is caught, so any
                // other exception also fails the test by leaving it.
                own(fault.during(make));
            } catch (const std::bad_alloc&) {
                ADD_FAILURE() << "a lack of memory came out of a factory";
            }
        });
    };
    for (const char* format : {"BMP", "JPEG", "PNG", "TIFF"}) {
        SCOPED_TRACE(format);
        ImageFormatCodec& codec = codecNamed(format);
        const std::string path = scratch.path(format);
        writeFile(path, Sample{format}.file());
        // Reader, frame and writer are made once without a fault, so each sweep below covers a
        // single factory call.
        const auto reader = own(codec.openForRead(FileSpecifier::onDisk(path)));
        const auto frame = own(reader->openFrame(0));
        const auto writer = own(codec.createWriteFile());
        ASSERT_TRUE(writer->setFile(FileSpecifier::onDisk(path + ".new")));
        answersNull([&] { return writer->createFrame(); });
        answersNull([&] { return frame->createRowIterator(); });
        answersNull([&] { return frame->getProperties(); });
    }
}

/// Reads the file through the codec, keeping no row, and through the exports, which may answer `status` or
/// OutOfMemory.
void expectOnlyAShortageOfMemory(std::string path, long status) {
    const FileSpecifier file = FileSpecifier::onDisk(path);
    try {
        // Null at any step is a permitted answer to a lack of memory and ends the chain. A file
        // that no codec claims makes codecOf() throw std::runtime_error, which is not caught here.
        const auto reader = own(codecOf(file).openForRead(file));
        const auto frame = own(reader ? reader->openFrame(0) : nullptr);
        const auto rows = own(frame ? frame->createRowIterator() : nullptr);
        if (rows) {
            DataBuffer row(rows->getRowBytes());
            rows->rewind();
            // One buffer serves all rows, so the test itself needs little of the scarce memory.
            for (int y = 0; y < rows->getNumRows(); ++y, rows->nextRow()) rows->copyRow(row);
            rows->finish();
        }
    } catch (ORVOException* caught) {
        const auto failure = own(caught);
        const auto* system = dynamic_cast<SystemException*>(caught);
        EXPECT_TRUE(system && system->code() == SystemException::OutOfMemory) << caught->message().text();
    } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "a lack of memory came out of the codec as std::bad_alloc";
    }
    ImagePipe* pipe = nullptr;
    const long connected = Connect(path.data(), pipe);
    if (connected == Success) Disconnect(pipe);
    // For the large JPEG `status` is OutOfMemory too, which makes that the only answer allowed.
    // The TIFF may also succeed.
    EXPECT_TRUE(connected == OutOfMemory || connected == status) << std::hex << connected;
    HBITMAP bitmap = nullptr;
    const long created = CreateBitmap(bitmap, path.data(), true);
    DeleteBitmap(bitmap);
    EXPECT_TRUE(created == OutOfMemory || created == status) << std::hex << created;
}

TEST_F(FailingSystem, MemoryThatRunsOutInACappedAddressSpaceIsReportedAsSuch) {
    if (underAddressSanitizer) GTEST_SKIP() << "the address sanitizer cannot work in a capped address space";
    struct Image {
        const char* name;
        Bytes file;
        long status;  ///< with 32 MiB or less to spare, where a 4096 x 4096 progressive JPEG needs 48 MiB for its
                      ///< decoder
    };
    const Image images[] = {{"progressive.jpg", progressiveJpeg({4096, 4096}), OutOfMemory},
                            {"deflated.tif", deflatedTiff({1165, 859}), Success}};
    for (const Image& image : images) {
        const std::string path = scratch.path(image.name);
        // Written before the address space is capped, so that making the samples does not use up
        // the spare memory.
        writeFile(path, image.file);
        for (const int mebibytes : {1, 4, 16, 32}) {
            SCOPED_TRACE(testing::Message() << image.name << " with " << mebibytes << " MiB to spare");
            // The shift turns mebibytes into bytes, 32 into 33554432. The cap is applied in the
            // child, so the tests that follow keep their full address space.
            const auto cap = [&] { return capAddressSpace(std::int64_t{mebibytes} << 20); };
            EXPECT_TRUE(inChild(cap, [&] { expectOnlyAShortageOfMemory(path, image.status); }));
        }
    }
}

struct Target {
    const char* name;
    Sample sample;
    // The two TIFF targets with a compression use the narrower kind of request, for the reason
    // given at sparingLibtiff.
    Resource memory = Resource::Memory;
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

class FailingWrites : public HostTest, public testing::WithParamInterface<Target> {};

INSTANTIATE_TEST_SUITE_P(
    , FailingWrites,
    testing::Values(Target{"Bmp", {.format = "BMP", .withWorldFile = true}},
                    Target{"Jpeg", {.format = "JPEG", .withWorldFile = true}},
                    Target{"Png", {.format = "PNG", .withWorldFile = true}},
                    Target{"Tiff", {.format = "TIFF", .withWorldFile = true}},
                    Target{"JpegTiff", {.format = "TIFF", .compression = "JPEG"}, sparingLibtiff},
                    Target{"TiledTiff", {.format = "TIFF", .compression = "LZW", .tileEdge = 16}, sparingLibtiff}),
    testing::PrintToStringParamName());

TEST_P(FailingWrites, WriteAFile) {
    const Sample& sample = GetParam().sample;
    ImageFormatCodec& codec = codecNamed(sample.format);
    const std::string path = scratch.path("image");
    // Reads the image and its companion and removes both, so each trial starts without files and
    // nothing from an earlier run can pass for new output.
    const auto takeFiles = [&] {
        std::pair files(readFile(path), readFile(path + ".w"));
        for (const std::string& name : {path, path + ".w"}) std::filesystem::remove(name);
        return files;
    };
    ASSERT_TRUE(sample.write(codec, path));
    const auto expected = takeFiles();
    sweep(GetParam().memory, [&](Fault& fault) {
        // Empty after an exception, false when the writer left the frame out, and true when it
        // claims a complete file.
        std::optional<bool> written;
        // A TIFF frame that lost a tag for want of memory before it was written is not counted.
        bool struckBefore = false;
        try {
            written = fault.during(
                [&] { return sample.writeThroughCodec(codec, path, [&] { struckBefore = fault.hasStruck(); }); });
            // A memory refusal during the writing itself has to come out as an exception. A plain
            // false is accepted only for a disk fault or one that struck before the writing began.
            EXPECT_TRUE(!written || *written || struckBefore || fault.resource == Resource::Disk)
                << "the writer left the frame out for a lack of memory while it wrote";
        } catch (ORVOException* caught) {
            expectTheFault(own(caught), fault);
        } catch (const std::bad_alloc&) {
            EXPECT_TRUE(fault.lasting) << "there was memory for an exception of the library";
        }
        const auto files = takeFiles();
        // A claimed success has to match the reference files byte for byte, while anything less is
        // excused only by a fault that struck.
        EXPECT_TRUE(written.value_or(false) ? files == expected : fault.hasStruck());
    });
}

}  // namespace
}  // namespace Orvo::test
