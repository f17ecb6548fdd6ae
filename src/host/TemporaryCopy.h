#pragma once

#include <veltrane/Streams.h>

#include <memory>
#include <string_view>

#include "os/ScratchFile.h"

inline constexpr std::string_view temporaryFilePrefix = "IMG";

/// A host's data as a file, so that every codec can open it. Null when the copy could not be made in full.
using TemporaryCopy = std::unique_ptr<Orvo::os::ScratchFile>;

TemporaryCopy copyBufferToTemporaryFile(const void* data, unsigned length);
/// The streams are copied from where they stand.
TemporaryCopy copyLumoStreamToTemporaryFile(LumoCore::LumoInputStream* stream);
TemporaryCopy copyIStreamToTemporaryFile(IStream* stream);
