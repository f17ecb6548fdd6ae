/*
 * Looks up the codecs' texts by number in a file beside the module. The first lookup reads and
 * parses the whole file into loadedTexts, and later ones search that map. A failed read leaves
 * loadedTexts empty, so the next lookup tries again.
 */
#include "codecs/CodecTexts.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "os/File.h"
#include "os/Paths.h"

namespace Orvo {
namespace {

using Texts = std::map<unsigned, std::string>;

constinit std::optional<Texts> loadedTexts;

/// A line that does not start with an identifier and a space is a comment.
Texts parseTexts(std::string_view rest) {
    Texts texts;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        // The last line may lack its newline; the smaller of the two lengths keeps the removal
        // within `rest`.
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
        const char* const end = line.data() + line.size();
        unsigned identifier = 0;
        const auto [space, error] = std::from_chars(line.data(), end, identifier);
        // "12 Open file" gives 12 the text "Open file", while "12" alone or "12x" is skipped. The
        // first of two lines with the same number wins.
        if (error == std::errc() && space != end && *space == ' ') texts.try_emplace(identifier, space + 1, end);
    }
    return texts;
}

std::optional<Texts> readTexts() {
    if (os::moduleFolder().empty()) return std::nullopt;
    os::File file = os::File::openForReading((os::moduleFolder() + "OrvoFormatsRes").c_str());
    const std::int64_t size = file.size();
    if (size < 0) return std::nullopt;
    std::string contents(size, '\0');
    if (!file.read(0, contents.data(), contents.size())) return std::nullopt;
    return parseTexts(contents);
}

}  // namespace

bool loadCodecString(unsigned identifier, StringBuffer& out) {
    if (!loadedTexts) loadedTexts = readTexts();
    if (!loadedTexts) {
        out = AsciiStringBuffer("");
        return false;
    }
    const auto found = loadedTexts->find(identifier);
    const std::string text = found == loadedTexts->end() ? "" : found->second;
    // The length passed counts the terminating zero: a text of 5 characters gives 6.
    out.assign(static_cast<int>(text.size()) + 1, text.c_str(), userDataOf(TextTag::CodecText));
    return true;
}

StringBuffer codecText(unsigned identifier) {
    StringBuffer text;
    loadCodecString(identifier, text);
    return text;
}

}  // namespace Orvo
