/*
 * Copies a buffer or a stream into a scratch file. Both stream copies share one loop and differ in
 * how they ask for a chunk and tell its end from a failure. When a step fails, the scratch file
 * object is dropped and null is returned.
 */
#include "host/TemporaryCopy.h"

#include <veltrane/Status.h>

#include <vector>

#include "host/StreamAdapters.h"

namespace {

/// A stream is asked for this much at a time, and the answers are gathered into larger writes.
constexpr int chunkBytes = 1024;
constexpr int chunksPerWrite = 64;

struct Chunk {
    std::int64_t count;  ///< negative for a failure
    bool isLast = false;
};

template <class ReadChunk>
TemporaryCopy copyChunks(ReadChunk readChunk) {
    auto copy = std::make_unique<Orvo::os::ScratchFile>(temporaryFilePrefix);
    if (!copy->file()) return nullptr;
    std::vector<char> gathered(chunkBytes * chunksPerWrite);
    std::int64_t written = 0;
    for (bool ended = false; !ended;) {
        std::size_t count = 0;
        // Until the data end, each chunk is a full 1024 bytes, so the next one still fits into the
        // 65536.
        while (!ended && count < gathered.size()) {
            const Chunk chunk = readChunk(&gathered[count]);
            if (!isPossibleCount(chunk.count, chunkBytes)) return nullptr;
            count += chunk.count;
            // A short chunk ends the data even if isLast is not set. If neither sign comes with
            // the 64th chunk, another round has to find the end.
            ended = chunk.isLast || chunk.count < chunkBytes;
        }
        if (!copy->file().write(written, gathered.data(), count)) return nullptr;
        written += static_cast<std::int64_t>(count);
    }
    return copy;
}

}  // namespace

TemporaryCopy copyBufferToTemporaryFile(const void* data, unsigned length) {
    if (!data) return nullptr;
    auto copy = std::make_unique<Orvo::os::ScratchFile>(temporaryFilePrefix);
    return copy->file() && copy->file().write(0, data, length) ? std::move(copy) : nullptr;
}

TemporaryCopy copyLumoStreamToTemporaryFile(LumoCore::LumoInputStream* stream) {
    if (!stream) return nullptr;
    return copyChunks([stream](void* buffer) { return Chunk{stream->read(buffer, chunkBytes)}; });
}

TemporaryCopy copyIStreamToTemporaryFile(IStream* stream) {
    return copyChunks([stream](void* buffer) {
        std::uint32_t count = 0;
        const long status = stream->Read(buffer, chunkBytes, &count);
        // The last bytes may come along with the end status, so their count is kept. Other
        // statuses become -1, which isPossibleCount() rejects.
        const bool ended = status == Veltrane::EndOfStream;
        return status == Veltrane::Success || ended ? Chunk{count, ended} : Chunk{-1};
    });
}
