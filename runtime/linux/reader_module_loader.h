#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>

#include "runtime/ffmpeg/reader_module.h"
#include "runtime/linux/module_arrival.h"
#include "runtime/playback/reader.h"

namespace rt::ffmpeg {

// Loads the reader module from its file, which the program carries inside itself compressed, on a thread of its own:
// the module's file is unpacked and FFmpeg's libraries mapped while the main thread puts up the windows. Mapping holds
// the system's loader, which every new thread needs for a moment, so the player's threads are started before the
// loader is (see ReadyThreads). The module is never unloaded: a player's worker reading through it may outlive
// everything else.
class ReaderModuleLoader {
public:
    // Starts loading at once; `compressedModule` is the module's file as xz data, and must outlive the loader.
    explicit ReaderModuleLoader(std::span<const std::uint8_t> compressedModule);
    // Readers asked for from now on have no module. A loader that has finished is waited for; one still at work (its
    // libraries read from a stalled disc) is left behind.
    ~ReaderModuleLoader();
    ReaderModuleLoader(const ReaderModuleLoader&) = delete;
    ReaderModuleLoader& operator=(const ReaderModuleLoader&) = delete;

    // The opener to give the player: it waits for the module, and has none when the module cannot be loaded (the
    // system lacks FFmpeg's libraries, say).
    playback::ReaderOpener readerOpener() const { return arrival_->readerOpener(); }
    // Waits for the module as a reader would; null when it cannot be loaded.
    const discmenu_reader_calls* module(const playback::StopQuery& stopAsked) const {
        return arrival_->module(stopAsked);
    }

    // Whether the loader is still at work (its libraries read from a stalled disc, say): the process must then end
    // without taking itself down, the system's loader being busy on that thread.
    bool stillLoading() const { return !done_->load(); }

private:
    // Shared with the thread, which may be left behind.
    std::shared_ptr<ModuleArrival> arrival_ = std::make_shared<ModuleArrival>();
    std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
    std::thread thread_;
};

// The module's file built into this program, as xz data.
std::span<const std::uint8_t> builtInReaderModule();

}  // namespace rt::ffmpeg
