// What the window system is told while it starts, and that the environment is the reader's own again afterwards:
// the programs the menu starts inherit it.
#include "runtime/sdl/startup_environment.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setVariable(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// A socket bound at `path`, in a folder made for it; -1 when it cannot be had.
int socketAt(const fs::path& path) {
    fs::create_directories(path.parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) return -1;
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Keeps the test process's own environment as it was.
class StartupEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : names) saved_.push_back(variable(name));
        folder_ = fs::temp_directory_path() / ("startup-environment-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(names); ++i) setVariable(names[i], saved_[i]);
        fs::remove_all(folder_);
    }

    static constexpr const char* names[] = {"XCOMPOSEFILE", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    std::vector<std::optional<std::string>> saved_;
    fs::path folder_;
};

TEST_F(StartupEnvironment, NoComposeTableWhileStartingAndTheReadersOwnAfterwards) {
    for (const std::optional<std::string>& own :
         {std::optional<std::string>(), std::optional<std::string>("~/.XCompose")}) {
        SCOPED_TRACE(own.value_or("(not set)"));
        setVariable("XCOMPOSEFILE", own);
        {
            rt::sdl::StartupEnvironment starting;
            EXPECT_EQ(variable("XCOMPOSEFILE"), "/dev/null");
        }
        EXPECT_EQ(variable("XCOMPOSEFILE"), own);
    }
}

TEST_F(StartupEnvironment, NoBusIsLookedForOnlyWhereNoneCanBeFound) {
    // A listening socket where D-Bus's library looks first.
    const fs::path withBus = folder_ / "with-bus";
    const int listener = socketAt(withBus / "bus");
    ASSERT_GE(listener, 0);
    const fs::path withoutBus = folder_ / "without-bus";
    fs::create_directories(withoutBus);
    // D-Bus's library takes neither a link to a socket nor another user's socket (as after sudo -E).
    const fs::path withLink = folder_ / "with-link";
    fs::create_directories(withLink);
    fs::create_symlink(withBus / "bus", withLink / "bus");

    struct Case {
        const char* name;
        std::optional<std::string> address;
        std::optional<std::string> runtimeFolder;
        std::optional<std::string> whileStarting;
    };
    std::vector<Case> cases = {
        {"an address given", "unix:path=/run/user/1000/bus", withoutBus.string(), "unix:path=/run/user/1000/bus"},
        {"the bus in the runtime folder", std::nullopt, withBus.string(), std::nullopt},
        {"a runtime folder without a bus", std::nullopt, withoutBus.string(), "disabled:"},
        {"a link to a bus in the runtime folder", std::nullopt, withLink.string(), "disabled:"},
        {"no runtime folder", std::nullopt, std::nullopt, "disabled:"},
    };
    // Only a privileged test can give a socket to someone else.
    const fs::path othersBus = folder_ / "others-bus";
    const int other = socketAt(othersBus / "bus");
    if (other >= 0 && ::lchown((othersBus / "bus").c_str(), ::getuid() + 1, static_cast<gid_t>(-1)) == 0)
        cases.push_back({"another user's bus in the runtime folder", std::nullopt, othersBus.string(), "disabled:"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setVariable("DBUS_SESSION_BUS_ADDRESS", c.address);
        setVariable("XDG_RUNTIME_DIR", c.runtimeFolder);
        {
            rt::sdl::StartupEnvironment starting;
            EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), c.whileStarting);
        }
        EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), c.address);
    }
    ::close(listener);
    if (other >= 0) ::close(other);
}

}  // namespace
