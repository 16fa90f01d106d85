#pragma once

#include <string>

#include "runtime/error_box/error_box_layout.h"
#include "runtime/ports/window_system.h"
#include "runtime/text/text_renderer.h"

namespace rt {

// The error box: a window of its own, centred on the screen in front of the program's forms, that
// shows a title, the message and an OK button, and goes away when the reader presses OK. The
// application keeps it up and hands it the events of its window; it decides nothing about the rest
// of the program.
class ErrorBox {
public:
    // Opens and shows the box, its button labelled `okLabel` in the reader's language. Raises
    // whatever the window system raises when no window can be made.
    ErrorBox(WindowSystem& windowSystem, const TextRenderer& renderer, std::string title, std::string message,
             std::string okLabel);
    ~ErrorBox();
    ErrorBox(const ErrorBox&) = delete;
    ErrorBox& operator=(const ErrorBox&) = delete;

    // Takes an event of the box's own window; returns whether the reader has dismissed the box:
    // OK clicked (pressed and released on it), or Enter, keypad Enter, Space or Escape released.
    bool handle(const WindowEvent& event);
    // Brings the box back in front of the program's other windows.
    void raise();

    WindowHandle window() const { return window_; }
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::string& okLabel() const { return okLabel_; }
    const ErrorBoxLayout& layout() const { return layout_; }
    bool okHighlighted() const { return hovered_; }
    const Image& contents() const { return contents_; }

private:
    void setButtonState(bool hovered, bool pressed);
    void paint();
    void presentAll();

    WindowSystem& windowSystem_;
    const TextRenderer& renderer_;
    std::string title_;
    std::string message_;
    std::string okLabel_;
    ErrorBoxLayout layout_;
    Image contents_;
    WindowHandle window_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace rt
