/*
 * Checks which side files a CorrelationPropertySetIterator looks for beside an image, how it
 * spells their names, when it asks a locator for them, and which of them reach a frame. A set for
 * reading has three members, a world file, a .res and a .tab, while one for writing has the world
 * file alone. Constructing the set settles the paths, and readInto then reads the files and adds
 * those with a georeference to another set. The helper sideFiles reduces a set to its paths, so
 * that most cases are plain comparisons of text.
 */
#include "SideFiles.h"

namespace Orvo::test {
namespace {

using Texts = std::vector<std::string>;

/// The side file of each member, or "" for one that is invalid.
Texts sideFiles(CorrelationUse use, const FileSpecifier& image, SideFileLocator* locator = nullptr) {
    const CorrelationPropertySetIterator set(use, nullptr, &image, locator);
    Texts paths;
    for (const auto& member : set.items()) {
        const auto& correlation = dynamic_cast<FormatCodecExternalCorrelation&>(*member);
        FileSpecifier file;
        correlation.getSideFile(file);
        // An invalid member keeps its place as "", so the position still tells which kind of side
        // file is missing.
        paths.emplace_back(correlation.isValid() ? file.path().text() : "");
        // A member has a name exactly when it is valid.
        EXPECT_EQ(correlation.getName().isEmpty(), !correlation.isValid());
    }
    return paths;
}

TEST(CorrelationSet, SeeksSideFilesBesideTheImage) {
    const auto beside = [](const char* path) {
        return sideFiles(CorrelationUse::Reading, FileSpecifier::onDisk(path));
    };
    // An extension of three letters gives its first two and a w, so .tif becomes .tiw. A longer
    // one such as .jpeg gets a w at its end, and without one the world file ends in .w.
    EXPECT_EQ(beside("/maps/sheet.tif"), (Texts{"/maps/sheet.tiw", "/maps/sheet.res", "/maps/sheet.tab"}));
    EXPECT_EQ(beside("a.b.jpeg"), (Texts{"a.b.jpegw", "a.b.res", "a.b.tab"}));
    // The dot in the folder name v1.0 does not start an extension.
    EXPECT_EQ(beside("v1.0/a"), (Texts{"v1.0/a.w", "v1.0/a.res", "v1.0/a.tab"}));
    // Those of a name in capitals are in capitals too.
    EXPECT_EQ(beside("/DCIM/DSC001.JPG"), (Texts{"/DCIM/DSC001.JPW", "/DCIM/DSC001.RES", "/DCIM/DSC001.TAB"}));
    // One small letter is enough for the name not to count as being in capitals, so .res and .tab
    // stay small.
    EXPECT_EQ(beside("map.Tif"), (Texts{"map.Tiw", "map.res", "map.tab"}));
    EXPECT_EQ(sideFiles(CorrelationUse::Writing, FileSpecifier::onDisk("OUT.PNG")), Texts{"OUT.PNW"});
    // An image that is not on disk still gives three members, all invalid; Texts(3) is three empty
    // strings.
    EXPECT_EQ(sideFiles(CorrelationUse::Reading, {AsciiStringBuffer("a.tif"), FileKind::Other}), Texts(3));
}

TEST(CorrelationSet, AsksTheLocatorOnlyForReading) {
    struct Locator : SideFileLocator {
        bool locateSideFile(ImageFormatCodec*, const FileSpecifier&, const StringBuffer& extension,
                            FileSpecifier& sideFile) override {
            // The path is set even where the answer is false, so the set has to go by the answer:
            // .res must come out as "".
            sideFile = FileSpecifier::onDisk(std::string("/far/b").append(extension.text()));
            return extension.text() != ".res";
        }
    } locator;
    const FileSpecifier image = FileSpecifier::onDisk("a.jpg");
    EXPECT_EQ(sideFiles(CorrelationUse::Reading, image, &locator), (Texts{"/far/b.jpw", "", "/far/b.tab"}));
    // For writing, the world file stays beside the image although a locator is given.
    EXPECT_EQ(sideFiles(CorrelationUse::Writing, image, &locator), Texts{"a.jpw"});
}

TEST(CorrelationSet, FindsTheSideFilesOfANameInCapitalsInEitherCase) {
    struct Locator : SideFileLocator {
        bool locateSideFile(ImageFormatCodec*, const FileSpecifier&, const StringBuffer& extension,
                            FileSpecifier& sideFile) override {
            asked.emplace_back(extension.text());
            sideFile = FileSpecifier::onDisk(std::string("/far/B").append(extension.text()));
            // Refusing .RES and .TAB makes the set ask again in small letters.
            return extension.text() != ".RES" && extension.text() != ".TAB";
        }
        Texts asked;
    } locator;
    EXPECT_EQ(sideFiles(CorrelationUse::Reading, FileSpecifier::onDisk("A.JPG"), &locator),
              (Texts{"/far/B.JPW", "/far/B.res", "/far/B.tab"}));
    // .JPW was found at once, so no second spelling of it is asked for.
    EXPECT_EQ(locator.asked, (Texts{".JPW", ".RES", ".res", ".TAB", ".tab"}));

    // Beside the image, the names in capitals are read, or where they are missing those of before: MAP.PNw, MAP.tab.
    const ScratchFolder folder;
    const FileSpecifier image = folder.file("MAP.PNG");
    const std::string world = "1\n0\n0\n-1\n0.5\n-0.5";
    // The files present, then those that must be read. Spellings that differ only in case are
    // separate files here, so the folder needs a file system that tells them apart.
    const std::pair<Texts, Texts> cases[] = {
        {{"MAP.PNW", "MAP.TAB", "MAP.tab"}, {"MAP.PNW", "MAP.TAB"}},
        {{"MAP.PNw", "MAP.tab", "MAP.PNW"}, {"MAP.PNW", "MAP.tab"}},
        {{"MAP.PNw", "MAP.tab"}, {"MAP.PNw", "MAP.tab"}},
    };
    for (const auto& [present, read] : cases) {
        SCOPED_TRACE(testing::PrintToString(present));
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove(entry);
        // The contents have to be valid for their kind, because readInto leaves out a file without
        // a georeference.
        for (const std::string& name : present)
            writeFile(folder.path(name), name.ends_with("TAB") || name.ends_with("tab") ? "(0,0) (0,0)" : world);
        const CorrelationPropertySetIterator set(CorrelationUse::Reading, nullptr, &image, nullptr);
        FormatCodecPropertySetIterator found;
        set.readInto(found, 10, 20);
        Texts names;
        for (const auto& member : found.items()) {
            FileSpecifier file;
            dynamic_cast<FormatCodecExternalCorrelation&>(*member).getSideFile(file);
            names.push_back(std::filesystem::path(file.path().text()).filename());
        }
        EXPECT_EQ(names, read);
    }
}

TEST(CorrelationSet, GivesAFrameTheSideFilesThatHoldAGeoreference) {
    const ScratchFolder folder;
    const FileSpecifier image = folder.file("a.png");
    writeFile(folder.path("a.pnw"), "1\n0\n0\n-1\n0.5\n-0.5");
    writeFile(folder.path("a.tab"), "(0,0) (0,0)");
    const CorrelationPropertySetIterator set(CorrelationUse::Reading, nullptr, &image, nullptr);

    FormatCodecPropertySetIterator found;
    set.readInto(found, 10, 20, PixelPitch{{2, 4}, CorrelationUnit::Inch});
    ASSERT_EQ(found.getCount(), 2);
    EXPECT_EQ(found.items()[0]->getName().text(), "World File Correlation");
    EXPECT_EQ(found.items()[1]->getName().text(), "Tab File Correlation");
    // The world file puts the centre of the top left pixel at (0.5, -0.5), so its corner is at (0,
    // 0). The origin is the bottom left corner, 10 rows of height 1 further down, at (0, -10).
    expectPlace(dynamic_cast<FormatCodecCorrelation&>(*found.items()[0]), Place{{0, -10}});
    // A single control point gives no scale, so the pixel size comes from the pitch: 1/2 and 1/4.
    EXPECT_TRUE(dynamic_cast<FormatCodecCorrelation&>(*found.items()[1]).getPixelSize() == Vector2d(0.5, 0.25));
    for (const auto& member : found.items()) {
        CorrelationUnit unit{};
        dynamic_cast<FormatCodecCorrelation&>(*member).getUnit(unit);
        // The pitch is in inches, but that unit must not pass to the georeference.
        EXPECT_EQ(unit, CorrelationUnit::None);
    }
}

}  // namespace
}  // namespace Orvo::test
