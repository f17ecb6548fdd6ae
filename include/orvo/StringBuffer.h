#pragma once

#include <orvo/Export.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Orvo {

/// The values of StringBuffer::userData() that say how the bytes are to be read.
enum class TextTag : std::uintptr_t {
    Plain = 0,     ///< C text
    Wide = 2,      ///< `wchar_t` text
    CodecText = 4  ///< C text loaded from the file of codec texts
};

/// The `userData` word that stands for `tag`.
ORVO_API void* userDataOf(TextTag tag);

/// A counted byte string: every path, name and message. For C text the length counts the terminating zero.
class ORVO_API StringBuffer {
public:
    StringBuffer() = default;
    /// Holds `length` zero bytes.
    StringBuffer(int length, void* userData);
    /// Holds a copy of `length` bytes.
    StringBuffer(int length, const char* bytes, void* userData);
    StringBuffer(const StringBuffer&) = default;
    virtual ~StringBuffer();

    /// The bytes themselves; null when there are none.
    virtual const char* bytes() const;
    /// The same bytes, to be written: a buffer made with a length can be filled, up to `length()` bytes.
    char* bytes();
    /// The number of bytes held.
    virtual int length() const;
    /// The word that travels with the text, usually a TextTag.
    virtual void* userData() const;
    /// Replaces the content by a copy of `length` bytes.
    virtual void assign(int length, const char* bytes, void* userData);
    virtual StringBuffer& operator=(const StringBuffer& other);
    /// True when no byte other than zero is held.
    virtual bool isEmpty() const;

    /// The bytes before the first zero, or all of them when there is no zero.
    std::string_view text() const;

private:
    std::vector<char> bytes_;
    void* userData_ = nullptr;
};

/// A StringBuffer made from C text, terminating zero included.
class ORVO_API AsciiStringBuffer : public StringBuffer {
public:
    explicit AsciiStringBuffer(const char* text);
    explicit AsciiStringBuffer(std::string_view text);

    using StringBuffer::operator=;
    AsciiStringBuffer& operator=(const char* text);
};

/// Compares two names up to their first zero. Narrow and wide texts never match, and neither does an empty name.
ORVO_API bool stringBufferEquals(const StringBuffer& a, const StringBuffer& b);

}  // namespace Orvo
