#pragma once

#include <memory>

#include "runtime/ffmpeg/reader_module.h"
#include "runtime/playback/reader.h"

namespace rt::ffmpeg {

// The reader module on its way, as the player and the loader share it. The player is made at once, before the module
// is there: its worker asks for a reader as soon as it starts, and the opener given to the player waits for the module,
// honouring the stop request, so that the player's stall watch, with its one limit for the opening, bounds the wait
// as it bounds a file slow to open. No module means what a file that cannot be opened means.
//
// Thread-safe. The opener may outlive this object: it then has no module to wait for.
class ModuleArrival {
public:
    ModuleArrival();
    // No module will come any more (see close()).
    ~ModuleArrival();
    ModuleArrival(const ModuleArrival&) = delete;
    ModuleArrival& operator=(const ModuleArrival&) = delete;

    // The loader's side: the module, or null when none can be had. Only the first arrival counts.
    void arrive(const discmenu_reader_calls* module);
    // No module will come: openers waiting hear none.
    void close();

    // The player's side: waits for the module and gives it, or null when none will come or a stop was asked for
    // first.
    const discmenu_reader_calls* module(const playback::StopQuery& stopAsked) const;
    // The opener to give the player: reads through the module once it is there (see module()).
    playback::ReaderOpener readerOpener() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace rt::ffmpeg
