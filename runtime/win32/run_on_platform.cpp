#include <windows.h>
// After windows.h, whose types it uses.
#include <objbase.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "runtime/platform.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_backend.h"
#include "runtime/win32/win32_system.h"

namespace rt {

namespace {

// COM for this thread, single-threaded as the shell and the imaging component expect on the
// thread that owns the windows.
class ComApartment {
public:
    ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

// Until the system's player is in: the intro reports at once that it cannot play.
class NoPlayback final : public PlaybackControl {
public:
    void play() override {}
    void pause() override {}
    void stop() override {}
};

}  // namespace

int runOnPlatform(const std::function<int(Application&)>& run) {
    // A missing file or a disc that cannot be read is reported by the program itself, never by
    // a system dialog asking the reader to insert a disc.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ComApartment com;
    try {
        win32::Win32System system;
        win32::Win32Backend backend(system);
        Application app(backend);
        app.setPlaybackFactory([](const std::string&, const PlaybackOptions&, PlaybackListener& listener) {
            listener.stateChanged(PlayState::stopped);
            return std::make_unique<NoPlayback>();
        });
        return run(app);
    } catch (const std::exception& e) {
        // Only reached when no window can be made: the system's message box still can be.
        MessageBoxW(nullptr, win32::widen(e.what()).c_str(), L"discmenu", MB_OK | MB_ICONERROR);
        return 1;
    }
}

}  // namespace rt
