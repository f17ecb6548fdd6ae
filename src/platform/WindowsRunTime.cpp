/*
 * Supplies the run-time services as one object whose locks and log calls do nothing and report
 * success or zero. The work that remains is the hypotenuse, the switch for logging and turning a
 * failed assertion into an exception.
 */
#include <orvo/Exceptions.h>

#include <cmath>
#include <string>

#include "core/Ownership.h"
#include "core/RunTime.h"
#include "os/Paths.h"

namespace Orvo {
namespace {

// Holds no state: acquiring succeeds at once whatever the timeout, and nobody is kept out, which
// is enough only while a single thread runs.
class WinReadWriteLock final : public ReadManyWriteOneLock {
public:
    bool acquireRead(int /*timeout*/) override { return true; }
    void releaseRead() override {}
    bool acquireWrite(int /*timeout*/) override { return true; }
    void releaseWrite() override {}
};

class WinMutexLock final : public MutexLock {
public:
    void lock() override {}
    void unlock() override {}
};

/// The services of a build without threads and without a log.
class WindowsRunTime final : public RunTimeInterface {
public:
    double hypot(const double& x, const double& y) override { return std::hypot(x, y); }
    ReadManyWriteOneLock* createReadManyWriteOneLock() override { return newOrNull<WinReadWriteLock>(); }
    MutexLock* createMutexLock() override { return newOrNull<WinMutexLock>(); }

    void reportAssertion(const char* condition, const char* file, int line) override {
        const std::string message =
            std::string("Assertion failed: ") + condition + ", file " + file + ", line " + std::to_string(line);
        // Thrown as a pointer, so a handler must catch ORVOException* and delete it.
        throw new ORVOException(AsciiStringBuffer(message));
    }

    int logThreadMessage(const char* /*text*/) override { return 0; }
    int openLogChannel(int /*thread*/, int /*level*/) override { return 0; }
    int closeLogChannel(int /*channel*/) override { return 0; }
    void logEvent(int /*channel*/, int /*event*/, int /*first*/, int /*second*/) override {}
    // Looked up again on each call, and only the exact text 1 switches logging on.
    bool isLoggingEnabled() override { return os::environmentVariable("ORVOLOGGING") == "1"; }
};

}  // namespace

RunTimeInterface* createRunTime() {
    return new WindowsRunTime;
}

}  // namespace Orvo
