#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace Orvo::test {

/// Runs `work` in a child process, once `prepare` has answered that it could set the child up, and answers how the
/// child ended, as waitpid() tells it: with 0 when all its expectations held.
int statusOfChild(const std::function<bool()>& prepare, const std::function<void()>& work);
/// The same, and whether the child ended with all its expectations held. Where it could not be set up, its part is
/// skipped with a message.
testing::AssertionResult inChild(const std::function<bool()>& prepare, const std::function<void()>& work);

/// Makes the process that of an ordinary user, which only root can do.
bool becomeOrdinaryUser();
/// Leaves the process no descriptor to open.
bool useUpDescriptors();
/// Caps the address space of the process at `bytes` beyond what it uses now.
bool capAddressSpace(std::int64_t bytes);

/// The address sanitizer reserves far more than it uses, and cannot work in a capped address space.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif

}  // namespace Orvo::test
