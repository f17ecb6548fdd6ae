#pragma once

#include <array>

namespace Orvo {

/// The extensions of the x86 instruction set, as the bits of a set.
enum ProcessorFeature : int { Mmx = 1, Sse = 2, Sse2 = 4, ThreeDNow = 8 };

struct ProcessorInfo {
    /// Both texts end with a zero.
    std::array<char, 13> vendor{};
    std::array<char, 31> name{};
    int family = 0;
    int model = 0;
    int stepping = 0;
    /// What the processor reports.
    int features = 0;
    /// Those of them that a program may use on this system.
    int usableFeatures = 0;
    int examinedFeatures = 0;
};

/// False on any processor that is not an x86.
bool hasCpuid();
/// True also for a value that is no ProcessorFeature.
bool isFeatureUsable(int feature);
/// Answers the features that the processor reports, and fills `info` unless it is null or there is no CPUID.
int identifyProcessor(ProcessorInfo* info);
/// Writes a text that fits ProcessorInfo::name.
void lookupProcessorName(int family, int model, const char* vendor, char* name);

/// The gates of the vector kernels. Each asks the processor once.
bool isMmxUsable();
bool isSseUsable();

}  // namespace Orvo
