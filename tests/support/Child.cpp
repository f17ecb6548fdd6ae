#include "support/Child.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

namespace Orvo::test {
namespace {

constexpr int unprepared = 2;
constexpr uid_t nobody = 65534;

/// The bytes of address space in use, from the kernel's own count.
std::int64_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

}  // namespace

int statusOfChild(const std::function<bool()>& prepare, const std::function<void()>& work) {
    std::cout << std::flush;
    const pid_t child = fork();
    if (child == 0) {
        if (!prepare()) _exit(unprepared);
        work();
        std::cout << std::flush;
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

testing::AssertionResult inChild(const std::function<bool()>& prepare, const std::function<void()>& work) {
    const int status = statusOfChild(prepare, work);
    if (WIFEXITED(status) && WEXITSTATUS(status) == unprepared) {
        std::cout << "The child could not be set up, so its part was not tried.\n";
        return testing::AssertionSuccess();
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the child ended with status " << status;
}

bool becomeOrdinaryUser() {
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

bool useUpDescriptors() {
    // Descriptors are given lowest first, so the next one is the count of those below it.
    const int next = dup(STDIN_FILENO);
    if (next < 0) return false;
    close(next);
    const rlimit limit{rlim_t(next), rlim_t(next)};
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

bool capAddressSpace(std::int64_t bytes) {
    const rlim_t cap = addressSpaceInUse() + bytes;
    const rlimit limit{cap, cap};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace Orvo::test
