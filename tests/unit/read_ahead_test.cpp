// Asking the system to fetch a file early is only ever done for regular files, and never waits: a named pipe
// without a writer, a device or a folder named like the intro is left alone.
#include "runtime/posix/read_ahead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ReadAhead, AdvisesRegularFilesOnlyAndNeverWaits) {
    const fs::path pipe = fs::temp_directory_path() / ("discmenu-read-ahead-" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        bool advised;
    } cases[] = {
        {"/proc/self/exe", true},  // a link to a regular file counts as the file
        {pipe.string(), false},
        {"/dev/zero", false},
        {"/", false},
        {(fs::temp_directory_path() / "discmenu-no-such-intro.avi").string(), false},
    };
    for (const auto& c : cases) {
        auto advising = std::async(std::launch::async, [&] { return rt::posix::adviseReadingSoon(c.path, 16384); });
        ASSERT_EQ(advising.wait_for(std::chrono::seconds(20)), std::future_status::ready) << c.path;
        EXPECT_EQ(advising.get(), c.advised) << c.path;
    }
    fs::remove(pipe);
}

}  // namespace
