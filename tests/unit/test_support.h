#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/application.h"
#include "runtime/headless/headless_backend.h"
#include "runtime/headless/headless_system.h"
#include "runtime/ports/media_playback.h"

namespace rt::testing {

// The tests' way to the runtime's internal entry points, which take a pass only the runtime and
// this helper can make.
struct RuntimeAccess {
    static const Image& contents(const Form& form) { return form.contents(Badge<RuntimeAccess>{}); }
};

}  // namespace rt::testing

namespace test {

// Hands the application every event waiting in the headless backend, and what those events post.
inline void pump(rt::Application& app, rt::headless::HeadlessBackend& backend) {
    while (!backend.idle() && !app.ended()) app.dispatch(backend.waitEvent());
}

// Answers the error box the way a reader does, with Enter, and hands the application what follows.
inline void dismissErrorBox(rt::Application& app, rt::headless::HeadlessBackend& backend) {
    ASSERT_NE(app.errorBox(), nullptr) << "no error box is up";
    backend.typeKey(app.errorBox()->window(), rt::Key::enter);
    pump(app, backend);
}

// Runs the event loop until `done` holds or `limit` passes; returns whether it held.
inline bool runUntil(rt::Application& app, rt::headless::HeadlessBackend& backend, const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && !app.ended() && std::chrono::steady_clock::now() < deadline) app.dispatch(backend.waitEvent());
    return done();
}

// A playback that plays nothing: the test reports the play states through the listener, as the
// decoding thread would.
class ScriptedPlayback final : public rt::PlaybackControl {
public:
    struct Record {
        std::string path;
        rt::PlaybackOptions options;
        rt::PlaybackListener* listener = nullptr;
        std::vector<std::string> calls;
    };
    explicit ScriptedPlayback(Record& record) : record_(record) {}
    void play() override { record_.calls.push_back("play"); }
    void pause() override { record_.calls.push_back("pause"); }
    void stop() override { record_.calls.push_back("stop"); }

    static rt::PlaybackFactory factory(Record& record) {
        return [&record](const std::string& path, const rt::PlaybackOptions& options, rt::PlaybackListener& listener) {
            record.path = path;
            record.options = options;
            record.listener = &listener;
            return std::make_unique<ScriptedPlayback>(record);
        };
    }

private:
    Record& record_;
};

}  // namespace test
