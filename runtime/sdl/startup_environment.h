#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace rt::sdl {

// What the window system's start-up is told through the environment, for as long as it starts. SDL and the
// libraries under it read these settings only while they start; once this is gone the environment is the reader's
// own again, and so it is for the programs the menu starts.
//
// Sets the process's environment: only while no other thread reads it.
class StartupEnvironment {
public:
    StartupEnvironment();
    ~StartupEnvironment();
    StartupEnvironment(const StartupEnvironment&) = delete;
    StartupEnvironment& operator=(const StartupEnvironment&) = delete;

private:
    void set(const char* name, const char* value);

    struct Saved {
        const char* name = nullptr;
        bool wasSet = false;
        std::string value;
    };
    std::array<Saved, 2> saved_;
    std::size_t count_ = 0;
};

}  // namespace rt::sdl
