/*
 * Chooses the row routines for the processor that the program runs on. The candidates are tried
 * from the widest down, and one is passed over if the processor lacks its instructions or it was
 * not compiled in. The plain routines remain as the last resort, so a choice is always found.
 */
#include <initializer_list>

#include "platform/Processor.h"
#include "platform/vector/Versions.h"

namespace Orvo {
namespace {

/// Whether the processor has, and the system saves the registers of, all that the version was compiled with.
bool canRun([[maybe_unused]] InstructionSet set) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool ssse3 = isSseUsable() && __builtin_cpu_supports("ssse3");
    const bool avx2 =
        ssse3 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512bw");
    // Each flag includes the narrower ones, so a wide version is refused as soon as anything below
    // it is lacking.
    return set == InstructionSet::Avx512 ? avx512 : set == InstructionSet::Avx2 ? avx2 : ssse3;
#else
    return false;
#endif
}

const RowRoutines& widestUsable() {
    for (const InstructionSet set : {InstructionSet::Avx512, InstructionSet::Avx2, InstructionSet::Ssse3})
        if (const RowRoutines* routines = usableRowRoutines(set)) return *routines;
    return plainRowRoutines;
}

}  // namespace

const RowRoutines* usableRowRoutines(InstructionSet set) {
    if (set == InstructionSet::Plain) return &plainRowRoutines;
    return canRun(set) ? vectorRowRoutines(set) : nullptr;
}

const RowRoutines& rowRoutines() {
    // The search runs on the first call only, and the language makes that first call thread-safe.
    static const RowRoutines& routines = widestUsable();
    return routines;
}

}  // namespace Orvo
