/*
 * Checks what the run time object and the processor probe answer, against values the tests set
 * themselves or read from the system. Each run time test makes its own object and hands it to
 * own(), so the tests share nothing but the process environment. The processor test is built on
 * x86-64 only and takes /proc/cpuinfo as its second opinion.
 */
#include "core/RunTime.h"

#include <cstdlib>
#include <fstream>

#include "platform/Processor.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

TEST(RunTime, LoggingIsAskedForByExactlyOne) {
    const auto runTime = own(createRunTime());
    for (const std::string value : {"1", "0", "1 ", "11", ""}) {
        // The object was created before this value was set, so the answer has to be read anew on
        // each call.
        setenv("ORVOLOGGING", value.c_str(), 1);
        EXPECT_EQ(runTime->isLoggingEnabled(), value == "1") << value;
    }
    unsetenv("ORVOLOGGING");
    EXPECT_FALSE(runTime->isLoggingEnabled());
}

TEST(RunTime, LocksNeverWait) {
    const auto lock = own(own(createRunTime())->createReadManyWriteOneLock());
    EXPECT_TRUE(lock->acquireWrite(ReadManyWriteOneLock::waitForever));
    // The first write is still held here, so a lock that waited would hang the test.
    EXPECT_TRUE(lock->acquireWrite(ReadManyWriteOneLock::waitForever));
    EXPECT_TRUE(lock->acquireRead(ReadManyWriteOneLock::tryOnce));
}

TEST(RunTime, ReportsABrokenInvariantAsAFailureAndPrintsNothing) {
    const auto runTime = own(createRunTime());
    std::string message;
    testing::internal::CaptureStderr();
    try {
        runTime->reportAssertion("count > 0", "Tiles.cpp", 42);
    } catch (ORVOException* caught) {
        message = own(caught)->message().text();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(message, "Assertion failed: count > 0, file Tiles.cpp, line 42");
}

#ifdef __x86_64__
std::string systemReport(std::string_view field) {
    std::ifstream report("/proc/cpuinfo");
    for (std::string line; std::getline(report, line);) {
        // Skips the colon and the blank after it. The first matching line wins, so the answer
        // describes the first processor listed.
        if (line.starts_with(field)) return line.substr(line.find(':') + 2);
    }
    return {};
}

TEST(Processor, AgreesWithTheSystem) {
    ProcessorInfo info;
    const int features = identifyProcessor(&info);
    // The blanks keep longer flags such as 3dnowprefetch from counting.
    const bool has3dNow = systemReport("flags").find(" 3dnow ") != std::string::npos;
    EXPECT_EQ(features, Mmx | Sse | Sse2 | (has3dNow ? ThreeDNow : 0));
    EXPECT_EQ(info.usableFeatures, features);
    EXPECT_EQ(isFeatureUsable(ThreeDNow), has3dNow);
    EXPECT_TRUE(isMmxUsable() && isSseUsable() && isFeatureUsable(16));

    EXPECT_EQ(info.vendor.data(), systemReport("vendor_id"));
    // The system adds the extension of a family to it, where the record keeps the two side by side.
    EXPECT_EQ(info.family / 16 + info.family % 16, std::stoi(systemReport("cpu family")));
    // The tab keeps the "model name" line out. Only the low four bits are compared: a reported 85
    // counts as 5.
    EXPECT_EQ(info.model, std::stoi(systemReport("model\t")) % 16);
}
#endif

}  // namespace
}  // namespace Orvo::test
