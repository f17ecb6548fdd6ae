#pragma once

#include <orvo/Exceptions.h>
#include <veltrane/Veltrane.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Orvo::fuzz {

using Bytes = std::vector<std::uint8_t>;

/// Ends the process, which the fuzzer reports as a finding, unless the promise holds.
void require(bool holds, const char* promise);

template <class Object>
std::unique_ptr<Object> own(Object* object) {
    return std::unique_ptr<Object>(object);
}

/// A codec may refuse its input with one of the library's exceptions. Any other is a finding.
template <class Work>
void allowRefusal(Work&& work) {
    try {
        work();
    } catch (ORVOException* failure) {
        delete failure;
    }
}

struct Disconnector {
    void operator()(ImagePipe* pipe) const { Veltrane::Disconnect(pipe); }
};
using Pipe = std::unique_ptr<ImagePipe, Disconnector>;

/// Any form of Connect(); null when it fails.
template <class... Source>
Pipe connect(Source... source) {
    ImagePipe* pipe = nullptr;
    const long status = Veltrane::Connect(source..., pipe);
    require((status == Veltrane::Success) == (pipe != nullptr), "only a successful connect gives a pipe");
    return Pipe(pipe);
}

/// The bytes of a buffer of that size for ImagePipe::read().
std::size_t bufferBytes(int layout, const Vector2i& size);

/// A path in a folder that goes when the process ends.
std::string scratchPath(std::string_view name);
void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
Bytes noise(std::size_t count);

ImageFormatCodec& codecNamed(std::string_view name);

struct Depth {
    ColorKind kind;
    int bits;  ///< of a pixel in the file
};

using Settings = std::function<void(WriteImageFileFrameInterface&)>;

/// Writes runs of noise through a codec. Answers false when it does not take that depth or those settings.
bool writeImage(const std::string& path, std::string_view format, const Depth& depth, const Vector2i& size,
                const Settings& settings = {}, int frames = 1);
/// Settings that make some pixels transparent, in the way that suits the depth.
Settings transparencyFor(const Depth& depth);

}  // namespace Orvo::fuzz
