#pragma once

#include "core/RowRoutines.h"

namespace Orvo {

/// From the plainest to the widest.
enum class InstructionSet { Plain, Ssse3, Avx2, Avx512 };

/// The definition of what the routines do. The vector versions leave the ends of rows to it.
extern const RowRoutines plainRowRoutines;

/// The version that was compiled for a vector instruction set, or null.
const RowRoutines* vectorRowRoutines(InstructionSet set);

/// The version for an instruction set if it can run here, else null.
const RowRoutines* usableRowRoutines(InstructionSet set);

}  // namespace Orvo
