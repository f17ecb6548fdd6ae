#pragma once

namespace Veltrane {

/// What the functions of the module answer. Anything but Success is a failure.
inline constexpr long Success = 0;
inline constexpr long Failure = 0x80004005;
inline constexpr long InvalidArgument = 0x80070057;
inline constexpr long OutOfMemory = 0x8007000E;

}  // namespace Veltrane
