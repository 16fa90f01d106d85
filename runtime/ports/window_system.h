#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"
#include "runtime/pictures/picture.h"
#include "runtime/ports/clock.h"

namespace rt {

// The window system as the forms runtime sees it: windows, their events, presenting, the screen and
// its scale, pictures, sound and the clock. It knows windows by handle and pixels, never forms or
// twips. Each platform's backend implements it (runtime/sdl, runtime/win32, and runtime/headless
// for tests); what the system does apart from its windows is the system services' (see
// system_services.h), a port of its own that no backend forwards to. Every platform decision is
// taken behind the two: the core and the forms name no platform type.

using WindowHandle = std::uint32_t;  // 0 means no window

enum class MouseButton { left, middle, right, other };

// The keys the runtime tells apart; the backend translates its platform's key codes into these.
enum class Key { other, enter, keypadEnter, space, escape };

struct WindowEvent {
    enum class Kind {
        mouseMove,       // pointer moved over a window (position in window pixels)
        mouseDown,       // pointer button pressed
        mouseUp,         // pointer button released
        keyDown,         // key pressed while the window was active (not its repeats while held)
        keyUp,           // key released while the window was active
        pointerLeft,     // the pointer left the window
        exposed,         // the window system lost the window's contents: present it whole again
        closeRequested,  // the window system asked a window to close
        scaleChanged,    // the window moved to a monitor of another scale; the backend has placed it already
        wake,            // a worker thread called wake(): the runtime has posted work to run
        quit,            // the window system or the test ends the session
    };
    Kind kind = Kind::wake;
    WindowHandle window = 0;
    PixelPoint position{};
    MouseButton button = MouseButton::left;
    // For a press or release: 1 for a single click, 2 for the second click of a double-click, and on.
    int clicks = 1;
    Key key = Key::other;
    // For a press or release: the platform's own number for the physical key, which pairs a release
    // with its press.
    int keyCode = 0;
};

// Sound output for the media player. queue() hands over interleaved signed 16-bit samples;
// framesPlayed() counts sample frames that have reached the speaker, which is the clock the player
// keeps its pictures in step with.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual void queue(std::span<const std::int16_t> interleaved) = 0;
    virtual std::int64_t framesQueued() const = 0;  // handed over and not yet played
    virtual std::int64_t framesPlayed() const = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void clear() = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Windows are created hidden and borderless, at the given size in pixels.
    virtual WindowHandle createWindow(PixelSize size, const std::string& title) = 0;
    virtual void destroyWindow(WindowHandle window) = 0;
    virtual void setIcon(WindowHandle window, const Image& icon) = 0;
    // The caption the window system lists the window by.
    virtual void setTitle(WindowHandle window, const std::string& title) = 0;
    virtual void moveWindow(WindowHandle window, PixelPoint topLeft) = 0;
    // Gives the window a new size in device pixels, keeping its top-left corner.
    virtual void resizeWindow(WindowHandle /*window*/, PixelSize /*size*/) {}
    // How many device pixels make one pixel at 96 dots per inch on the monitor the window is on (see
    // geometry.h); for window 0, on the screen that screenSize() measures. 1 where the desktop is
    // not scaled or says nothing of its scale.
    virtual double scale(WindowHandle /*window*/) { return 1.0; }
    virtual void setVisible(WindowHandle window, bool visible) = 0;
    // Puts a shown window in front of every other and gives it the keyboard, restoring it first
    // when the reader has minimised it: a later start of the program hands its reader over to it.
    virtual void bringToFront(WindowHandle window) = 0;
    // Puts the given rectangles of the window's composed contents on the screen.
    virtual void present(WindowHandle window, const Image& contents, std::span<const PixelRect> dirty) = 0;

    // Blocks until the next event; never polls.
    virtual WindowEvent waitEvent() = 0;
    // Thread-safe: makes waitEvent() return a wake event.
    virtual void wake() = 0;

    // In device pixels.
    virtual PixelSize screenSize() = 0;
    // The part of the monitor the window is on that panels and the taskbar leave free, in device
    // pixels and in the coordinates moveWindow takes; for window 0, of the screen screenSize()
    // measures. A window too large for it at its scale is drawn smaller (see fitting_scale.h).
    // Empty where the system cannot tell.
    virtual PixelRect workArea(WindowHandle window) = 0;
    // Shows an error in the system's own message box, over the window last shown, and returns
    // once the reader has closed it; returns false at once where the system has no such box and
    // the runtime draws its own.
    virtual bool showErrorMessage(const std::string& /*title*/, const std::string& /*text*/) { return false; }

    // Decodes a JPEG, PNG or BMP held in memory, which the core's picture rule has passed (see
    // picture_rule.h). Raises RuntimeError when the bytes are not a picture.
    virtual Picture decodePicture(std::span<const std::uint8_t> bytes) = 0;

    // Null when no audio device can be opened; the player then plays silently.
    virtual std::unique_ptr<AudioOutput> openAudio(int sampleRate, int channels) = 0;
    virtual Clock& clock() = 0;
};

}  // namespace rt
