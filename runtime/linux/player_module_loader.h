#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "runtime/media/player_module.h"

namespace rt::media {

// Loads the player module from its file, which the program carries inside itself compressed, on a thread of its own:
// FFmpeg's libraries are loaded there while the main thread puts up the windows. The module is never unloaded: a
// worker of its players may outlive everything else.
class PlayerModuleLoader {
public:
    // Called on the loader's thread with the module, or with null when it cannot be loaded (the system lacks FFmpeg's
    // libraries, say).
    using Arrived = std::function<void(const PlayerModule*)>;

    // Starts loading at once; `compressedModule` is the module's file as xz data, and must outlive the loader.
    PlayerModuleLoader(std::span<const std::uint8_t> compressedModule, Arrived arrived);
    // No module is handed over once this has begun (it waits while one is). A loader that has finished is waited
    // for; one still at work (its libraries read from a stalled disc) is left behind.
    ~PlayerModuleLoader();
    PlayerModuleLoader(const PlayerModuleLoader&) = delete;
    PlayerModuleLoader& operator=(const PlayerModuleLoader&) = delete;

    // Whether the process must end without taking the backend down: the loader is still at work, or a player of the
    // module left its worker behind.
    bool leftSomethingBehind() const;

private:
    struct State {
        std::mutex mutex;  // held while the module is handed over
        const PlayerModule* module = nullptr;
        Arrived arrived;
        std::atomic<bool> done{false};  // loaded and handed over: the thread has nothing left to do
    };
    static void handOver(State& state, const PlayerModule* module);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

// The module's file built into this program, as xz data.
std::span<const std::uint8_t> builtInPlayerModule();

}  // namespace rt::media
