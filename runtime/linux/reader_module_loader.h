#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "runtime/media/reader_module.h"

namespace rt::media {

// Loads the reader module from its file, which the program carries inside itself compressed, on a thread of its own:
// FFmpeg's libraries are loaded there while the main thread puts up the windows. The module is never unloaded: a
// player's worker reading through it may outlive everything else.
class ReaderModuleLoader {
public:
    // Called on the loader's thread with the module, or with null when it cannot be loaded (the system lacks FFmpeg's
    // libraries, say).
    using Arrived = std::function<void(const discmenu_reader_calls*)>;

    // Starts loading at once; `compressedModule` is the module's file as xz data, and must outlive the loader.
    ReaderModuleLoader(std::span<const std::uint8_t> compressedModule, Arrived arrived);
    // No module is handed over once this has begun (it waits while one is). A loader that has finished is waited
    // for; one still at work (its libraries read from a stalled disc) is left behind.
    ~ReaderModuleLoader();
    ReaderModuleLoader(const ReaderModuleLoader&) = delete;
    ReaderModuleLoader& operator=(const ReaderModuleLoader&) = delete;

    // Whether the loader is still at work (its libraries read from a stalled disc, say): the process must then end
    // without taking itself down, the system's loader being busy on that thread.
    bool stillLoading() const;

private:
    struct State {
        std::mutex mutex;  // held while the module is handed over
        const discmenu_reader_calls* module = nullptr;
        Arrived arrived;
        std::atomic<bool> done{false};  // loaded and handed over: the thread has nothing left to do
    };
    static void handOver(State& state, const discmenu_reader_calls* module);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

// The module's file built into this program, as xz data.
std::span<const std::uint8_t> builtInReaderModule();

}  // namespace rt::media
