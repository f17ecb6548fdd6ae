/*
 * Holds a block of bytes together with a caller's pointer, which doubles as a tag that tells how
 * the bytes are to be read as text. Construction and assignment copy the bytes, and reading as
 * text stops at the first zero. Comparison looks at the tags first and then at the text, not at
 * what follows its end.
 */
#include <orvo/StringBuffer.h>

#include <algorithm>
#include <string>

#include "core/Bytes.h"

namespace Orvo {
namespace {

bool hasTag(const StringBuffer& text, TextTag tag) {
    return text.userData() == userDataOf(tag);
}

bool isNarrow(const StringBuffer& text) {
    return hasTag(text, TextTag::Plain) || hasTag(text, TextTag::CodecText);
}

std::string_view allBytes(const StringBuffer& text) {
    return {text.bytes(), static_cast<std::size_t>(text.length())};
}

/// The bytes of a wide text before its first zero character.
std::string_view wideText(const StringBuffer& text) {
    // Rounds down, so stray bytes at the end are ignored: with a 4-byte wchar_t, 10 bytes hold 2
    // characters.
    const std::size_t capacity = text.length() / sizeof(wchar_t);
    std::size_t count = 0;
    while (count < capacity && loadUnit<wchar_t>(text.bytes(), count) != 0) ++count;
    return allBytes(text).substr(0, count * sizeof(wchar_t));
}

}  // namespace

// The tag's number itself becomes the pointer value, which must be compared but not dereferenced.
void* userDataOf(TextTag tag) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(tag));
}

StringBuffer::StringBuffer(int length, void* userData) : bytes_(std::max(length, 0)), userData_(userData) {}

StringBuffer::StringBuffer(int length, const char* bytes, void* userData) : StringBuffer(length, userData) {
    // `bytes` must hold at least `length` bytes; with null the buffer keeps its zeros.
    if (bytes) std::copy_n(bytes, bytes_.size(), bytes_.begin());
}

StringBuffer::~StringBuffer() = default;

const char* StringBuffer::bytes() const {
    return bytes_.empty() ? nullptr : bytes_.data();
}

char* StringBuffer::bytes() {
    return bytes_.empty() ? nullptr : bytes_.data();
}

int StringBuffer::length() const {
    return static_cast<int>(bytes_.size());
}

void* StringBuffer::userData() const {
    return userData_;
}

void StringBuffer::assign(int length, const char* bytes, void* userData) {
    // Copying first lets `bytes` point into this buffer.
    StringBuffer copy(length, bytes, userData);
    bytes_.swap(copy.bytes_);
    userData_ = userData;
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other) = default;

bool StringBuffer::isEmpty() const {
    // A buffer of nothing but zeros counts as empty too, whatever its length().
    return std::ranges::all_of(bytes_, [](char byte) { return byte == 0; });
}

std::string_view StringBuffer::text() const {
    const std::string_view all = allBytes(*this);
    // Without a zero, find() gives npos and substr() then takes everything.
    return all.substr(0, all.find('\0'));
}

AsciiStringBuffer::AsciiStringBuffer(const char* text) : AsciiStringBuffer(std::string_view(text ? text : "")) {}

// The extra byte stores the terminator, so "abc" has length 4. The std::string supplies it, since
// a view need not end in a zero.
AsciiStringBuffer::AsciiStringBuffer(std::string_view text)
    : StringBuffer(static_cast<int>(text.size()) + 1, std::string(text).c_str(), nullptr) {}

AsciiStringBuffer& AsciiStringBuffer::operator=(const char* text) {
    return *this = AsciiStringBuffer(text);
}

bool stringBufferEquals(const StringBuffer& a, const StringBuffer& b) {
    // Two empty texts are unequal on purpose of the first test, while Plain and CodecText may
    // match each other.
    if (isNarrow(a) && isNarrow(b)) return !a.text().empty() && a.text() == b.text();
    return hasTag(a, TextTag::Wide) && hasTag(b, TextTag::Wide) && !wideText(a).empty() && wideText(a) == wideText(b);
}

}  // namespace Orvo
