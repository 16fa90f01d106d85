#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/ports/window_system.h"
#include "runtime/sdl/x11_presenter.h"

struct SDL_Window;

namespace rt::sdl {

// The window system on SDL2. Windows draw through SDL's window surface, the software path: no renderer
// and no OpenGL context is ever created, which keeps start-up fast and the footprint small.
class SdlBackend final : public WindowSystem {
public:
    // Raises std::runtime_error when there is no display to open.
    SdlBackend();
    ~SdlBackend() override;

    WindowHandle createWindow(PixelSize size, const std::string& title) override;
    void destroyWindow(WindowHandle window) override;
    void setIcon(WindowHandle window, const Image& icon) override;
    void setTitle(WindowHandle window, const std::string& title) override;
    void moveWindow(WindowHandle window, PixelPoint topLeft) override;
    void resizeWindow(WindowHandle window, PixelSize size) override;
    double scale(WindowHandle) override { return scale_; }
    void setVisible(WindowHandle window, bool visible) override;
    void bringToFront(WindowHandle window) override;
    void present(WindowHandle window, const Image& contents, std::span<const PixelRect> dirty) override;
    WindowEvent waitEvent() override;
    void wake() override;
    // Thread-safe: asks the event loop to end the program, as the window system's quit does.
    void requestQuit();
    PixelSize screenSize() override;
    PixelRect workArea(WindowHandle window) override;
    Picture decodePicture(std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<AudioOutput> openAudio(int sampleRate, int channels) override;
    Clock& clock() override { return clock_; }

private:
    SDL_Window* windowOf(WindowHandle handle) const;

    std::uint32_t wakeEventType_ = 0;
    double scale_ = 1.0;
    std::map<WindowHandle, SDL_Window*> windows_;
    std::map<WindowHandle, std::unique_ptr<X11Presenter>> presenters_;
    SteadyClock clock_;
};

}  // namespace rt::sdl
