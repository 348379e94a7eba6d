/*
 * Gives a test a scratch folder that lives as long as one object: the constructor builds a name,
 * clears and creates the folder, and the destructor deletes it with its contents.
 */
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace korvalen::testing_support {

// A fresh folder per test, removed afterwards; named after the running test so that
// parallel CTest processes never share one.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr
                               ? std::string(info->test_suite_name()) + "." + info->name()
                               : std::string("fixture");
        // Names of parameterised tests contain slashes, which would otherwise split the name into
        // nested folders.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::temp_directory_path() /
                ("korvalen-" + name + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter_++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    // Tells apart several folders made during one test of one process.
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

} // namespace korvalen::testing_support
