#pragma once

namespace Orvo {

/// Guards data that many may read or one may write.
class ReadManyWriteOneLock {
public:
    /// The time-outs of the acquiring operations.
    static constexpr int waitForever = -1;
    static constexpr int tryOnce = 0;

    virtual ~ReadManyWriteOneLock() = default;

    virtual bool acquireRead(int timeout) = 0;
    virtual void releaseRead() = 0;
    virtual bool acquireWrite(int timeout) = 0;
    virtual void releaseWrite() = 0;
};

/// Works with std::lock_guard.
class MutexLock {
public:
    virtual ~MutexLock() = default;

    virtual void lock() = 0;
    virtual void unlock() = 0;
};

/// The services that depend on the platform and on whether the build has threads. This build has none: its locks
/// never wait, and it keeps no log.
class RunTimeInterface {
public:
    virtual ~RunTimeInterface() = default;

    virtual double hypot(const double& x, const double& y) = 0;
    /// A lock is the caller's, and null when memory runs out.
    virtual ReadManyWriteOneLock* createReadManyWriteOneLock() = 0;
    virtual MutexLock* createMutexLock() = 0;
    /// Throws ORVOException for a broken invariant, so that the operation fails as any other does and its host hears
    /// of it as a status; the library never prints, and a host's process goes on. Never to be called by a destructor.
    virtual void reportAssertion(const char* condition, const char* file, int line) = 0;
    /// Answers the number of characters logged.
    virtual int logThreadMessage(const char* text) = 0;
    /// For builds with threads: opens a channel of the log, closes it, and records an event in it.
    virtual int openLogChannel(int thread, int level) = 0;
    virtual int closeLogChannel(int channel) = 0;
    virtual void logEvent(int channel, int event, int first, int second) = 0;
    /// Whether the environment variable ORVOLOGGING is "1".
    virtual bool isLoggingEnabled() = 0;
};

RunTimeInterface* createRunTime();

}  // namespace Orvo
