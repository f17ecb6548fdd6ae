/*
 * Checks that codec texts are looked up by number in a file beside the module and not in the
 * current folder, and that they stay available once loaded.
 */
#include "codecs/CodecTexts.h"
#include "os/Paths.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

TEST(CodecTexts, AreLoadedFromBesideTheModuleOnceTheyAreThere) {
    const ScratchFolder elsewhere;
    writeFile(elsewhere.path("OrvoFormatsRes"), "7 planted\n");
    const std::string path = os::moduleFolder() + "OrvoFormatsRes";
    std::filesystem::current_path(elsewhere.path());
    StringBuffer text = AsciiStringBuffer("old");
    EXPECT_FALSE(loadCodecString(7, text));
    EXPECT_TRUE(text.isEmpty());

    const std::string longText(300, 'x');
    writeFile(path, "# 8 a comment\n\n7 " + longText + "\n9 last");
    EXPECT_TRUE(loadCodecString(7, text));
    // With the file gone, text 9, asked for only now, must come from what the earlier load kept.
    std::filesystem::remove(path);
    EXPECT_EQ(text.text(), longText);
    EXPECT_EQ(text.length(), 301);
    EXPECT_EQ(text.userData(), userDataOf(TextTag::CodecText));
    EXPECT_EQ(codecText(9).text(), "last");
    // The line starting with # defines nothing, so 8 is an empty text.
    EXPECT_TRUE(loadCodecString(8, text) && text.isEmpty());
}

}  // namespace
}  // namespace Orvo::test
