#include "runtime/linux/module_arrival.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "runtime/ffmpeg/module_reader.h"

namespace rt::ffmpeg {
namespace {

// How often an opener waiting for the module asks whether a stop has been asked for: a stop request is a question to
// poll, as it is in the reader's own reads.
constexpr std::chrono::milliseconds stopPoll{10};

}  // namespace

struct ModuleArrival::State {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool settled = false;  // the module is there, or none will come
    const discmenu_reader_calls* module = nullptr;

    const discmenu_reader_calls* wait(const playback::StopQuery& stopAsked) {
        std::unique_lock lock(mutex);
        while (!settled) {
            if (stopAsked && stopAsked()) return nullptr;
            changed.wait_for(lock, stopPoll);
        }
        return module;
    }
};

ModuleArrival::ModuleArrival() : state_(std::make_shared<State>()) {}

ModuleArrival::~ModuleArrival() { close(); }

void ModuleArrival::arrive(const discmenu_reader_calls* module) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->settled) return;
        state_->module = module;
        state_->settled = true;
    }
    state_->changed.notify_all();
}

void ModuleArrival::close() { arrive(nullptr); }

const discmenu_reader_calls* ModuleArrival::module(const playback::StopQuery& stopAsked) const {
    return state_->wait(stopAsked);
}

playback::ReaderOpener ModuleArrival::readerOpener() const {
    return [state = state_](const std::string& path, playback::ShowingArea area,
                            const playback::StopQuery& stopAsked) -> std::unique_ptr<playback::Reader> {
        const discmenu_reader_calls* module = state->wait(stopAsked);
        // A stop asked for while the module arrived is still a stop: the file is not opened.
        if (!module || (stopAsked && stopAsked())) return nullptr;
        return moduleReaderOpener(*module)(path, area, stopAsked);
    };
}

}  // namespace rt::ffmpeg
