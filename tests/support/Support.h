#pragma once

#include <gtest/gtest.h>
#include <orvo/Exceptions.h>
#include <orvo/FileSpecifier.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Orvo::test {

using Bytes = std::vector<std::uint8_t>;

/// The same noise for the same seed.
Bytes randomBytes(std::size_t count, unsigned seed = 1);

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
void writeFile(const std::string& path, std::string_view text);

/// A new, empty folder that goes with all that is in it.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ~ScratchFolder();

    std::string path(std::string_view name = "") const { return folder_ / name; }
    FileSpecifier file(std::string_view name) const { return FileSpecifier::onDisk(path(name)); }
    bool has(std::string_view name) const { return exists(folder_ / name); }
    bool isEmpty() const { return is_empty(folder_); }

private:
    std::filesystem::path folder_;
};

/// While it lasts, no file of the process may grow beyond `bytes`, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    std::uint64_t before_ = 0;
    void (*handler_)(int);
};

template <class Object>
std::unique_ptr<Object> own(Object* object) {
    return std::unique_ptr<Object>(object);
}

/// EXPECT_TRUE(throws<ImageException>(ImageException::OutOfBounds, [&] { ... })); the message is checked when given.
template <class Exception, class Work>
testing::AssertionResult throws(typename Exception::Code code, Work&& work, std::string_view message = {}) {
    try {
        work();
    } catch (ORVOException* caught) {
        const auto failure = own(caught);
        const auto* expected = dynamic_cast<Exception*>(caught);
        if (expected && expected->code() == code && (message.empty() || caught->message().text() == message))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "threw \"" << caught->message().text() << "\" with "
                                           << (expected ? "code " + std::to_string(expected->code()) : "another class");
    }
    return testing::AssertionFailure() << "threw nothing";
}

}  // namespace Orvo::test
