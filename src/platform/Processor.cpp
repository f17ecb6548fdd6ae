/*
 * Asks the processor through cpuid who it is and which vector features it has, and keeps those
 * apart from the ones that the system supports as well. A feature is usable only when both sides
 * have it. Off x86 the registers stay zero, so no processor is identified and none of the four
 * features is usable.
 */
#include "platform/Processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define ORVO_X86
#endif

#include <charconv>
#include <cstring>
#include <string_view>

namespace Orvo {
namespace {

struct Registers {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
};

constexpr unsigned vendorLeaf = 0;
constexpr unsigned featureLeaf = 1;
constexpr unsigned extendedFeatureLeaf = 0x80000001;
constexpr int allFeatures = Mmx | Sse | Sse2 | ThreeDNow;

/// All zero for a leaf that the processor lacks.
Registers cpuid([[maybe_unused]] unsigned leaf) {
    Registers answer;
#ifdef ORVO_X86
    // For a leaf beyond the highest one this returns without writing, so the zeros set above
    // remain.
    __get_cpuid(leaf, &answer.eax, &answer.ebx, &answer.ecx, &answer.edx);
#endif
    return answer;
}

int reportedFeatures() {
    const unsigned flags = cpuid(featureLeaf).edx;
    const unsigned extendedFlags = cpuid(extendedFeatureLeaf).edx;
    return (flags >> 23 & 1 ? Mmx : 0) | (flags >> 25 & 1 ? Sse : 0) | (flags >> 26 & 1 ? Sse2 : 0) |
           (extendedFlags >> 31 ? ThreeDNow : 0);
}

/// The features whose registers the system supports. 3DNow works in those of MMX.
int supportedFeatures() {
#ifdef ORVO_X86
    __builtin_cpu_init();
    // ThreeDNow is only a maybe here: callers mask this with reportedFeatures(), which drops it
    // where the processor lacks it.
    return (__builtin_cpu_supports("mmx") ? Mmx | ThreeDNow : 0) | (__builtin_cpu_supports("sse") ? Sse : 0) |
           (__builtin_cpu_supports("sse2") ? Sse2 : 0);
#else
    return 0;
#endif
}

void readSignature(ProcessorInfo& info) {
    constexpr int extendedFamily = 15;
    // The lowest three hex digits are family, model and stepping: 0x673 gives family 6, model 7
    // and stepping 3.
    const unsigned signature = cpuid(featureLeaf).eax;
    info.stepping = signature & 0xF;
    info.model = signature >> 4 & 0xF;
    info.family = signature >> 8 & 0xF;
    if (info.family == extendedFamily) info.family |= (signature >> 20 & 0xFF) << 4;
}

void readVendor(ProcessorInfo& info) {
    const Registers answer = cpuid(vendorLeaf);
    // The vendor's twelve letters come in the order ebx, edx, ecx. No closing zero is copied with
    // them.
    const std::array text{answer.ebx, answer.edx, answer.ecx};
    std::memcpy(info.vendor.data(), text.data(), sizeof text);
}

}  // namespace

bool hasCpuid() {
    // Leaf 0 answers with the highest leaf there is, so zero means that nothing can be asked.
    return cpuid(vendorLeaf).eax != 0;
}

bool isFeatureUsable(int feature) {
    if (feature != Mmx && feature != Sse && feature != Sse2 && feature != ThreeDNow) return true;
    return (reportedFeatures() & supportedFeatures() & feature) != 0;
}

int identifyProcessor(ProcessorInfo* info) {
    if (!hasCpuid()) return 0;
    const int features = reportedFeatures();
    if (!info) return features;
    *info = {.features = features, .usableFeatures = features & supportedFeatures(), .examinedFeatures = allFeatures};
    // Both readers must follow the assignment above, which resets the whole struct, and precede
    // the lookup, which reads what they fill in.
    readSignature(*info);
    readVendor(*info);
    lookupProcessorName(info->family, info->model, info->vendor.data(), info->name.data());
    return features;
}

void lookupProcessorName(int family, int model, const char* vendor, char* name) {
    // The last byte is kept for the closing zero, so `name` must have room for as many bytes as
    // ProcessorInfo::name.
    char* const last = name + sizeof ProcessorInfo::name - 1;
    name += std::string_view(vendor).copy(name, sizeof ProcessorInfo::vendor - 1);
    // Family 6 and model 7 add " 6 7" to the vendor.
    for (const int number : {family, model}) {
        if (name < last) *name++ = ' ';
        name = std::to_chars(name, last, number).ptr;
    }
    *name = 0;
}

bool isMmxUsable() {
    // Asked once, on the first call, as the answer does not change while the process runs.
    static const bool usable = isFeatureUsable(Mmx);
    return usable;
}

bool isSseUsable() {
    static const bool usable = isFeatureUsable(Sse);
    return usable;
}

}  // namespace Orvo
