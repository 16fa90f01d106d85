#include "runtime/error_box/error_box.h"

#include <algorithm>

#include "runtime/pictures/canvas.h"

namespace rt {

namespace {

// The colours of a plain desktop dialog: a dark frame, a coloured title bar, the message in black
// on white, and a button that turns blue under the pointer and darker while held down.
constexpr std::uint32_t frameColour = 0x2F3A48, titleFace = 0x2B579A, titleText = 0xFFFFFF, messageFace = 0xFFFFFF,
                        messageText = 0x000000, bandFace = 0xF0F0F0, buttonFace = 0xE1E1E1, buttonBorder = 0x0078D7,
                        hoverFace = 0xE5F1FB, pressedFace = 0xCCE4F7, pressedBorder = 0x005499, buttonText = 0x000000;

bool dismissesTheBox(Key key) {
    return key == Key::enter || key == Key::keypadEnter || key == Key::space || key == Key::escape;
}

}  // namespace

ErrorBox::ErrorBox(WindowSystem& windowSystem, const TextRenderer& renderer, std::string title, std::string message,
                   std::string okLabel)
    : windowSystem_(windowSystem),
      renderer_(renderer),
      title_(std::move(title)),
      message_(std::move(message)),
      okLabel_(std::move(okLabel)),
      layout_(layOutErrorBox(title_, message_, okLabel_, windowSystem.screenSize(), renderer, windowSystem.scale(0))),
      contents_(layout_.size.width, layout_.size.height) {
    paint();
    window_ = windowSystem_.createWindow(layout_.size, title_);
    try {
        const PixelSize screen = windowSystem_.screenSize();
        windowSystem_.moveWindow(window_, {std::max(0, (screen.width - layout_.size.width) / 2),
                                           std::max(0, (screen.height - layout_.size.height) / 2)});
        windowSystem_.setVisible(window_, true);
        presentAll();
    } catch (...) {
        windowSystem_.destroyWindow(window_);
        throw;
    }
}

ErrorBox::~ErrorBox() { windowSystem_.destroyWindow(window_); }

bool ErrorBox::handle(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    const bool onOk = layout_.okButton.contains(event.position);
    switch (event.kind) {
        case Kind::mouseMove:
            setButtonState(onOk, pressed_);
            break;
        case Kind::pointerLeft:
            setButtonState(false, pressed_);
            break;
        case Kind::mouseDown:
            if (event.button == MouseButton::left) setButtonState(onOk, onOk);
            break;
        case Kind::mouseUp:
            if (event.button != MouseButton::left) break;
            if (pressed_ && onOk) return true;
            setButtonState(onOk, false);
            break;
        case Kind::keyUp:
            return dismissesTheBox(event.key);
        // Closing the box from the window system is the same answer as OK: there is only one.
        case Kind::closeRequested:
            return true;
        case Kind::exposed:
            presentAll();
            break;
        default:
            break;
    }
    return false;
}

void ErrorBox::raise() { windowSystem_.setVisible(window_, true); }

void ErrorBox::setButtonState(bool hovered, bool pressed) {
    if (hovered == hovered_ && pressed == pressed_) return;
    hovered_ = hovered;
    pressed_ = pressed;
    paint();
    const PixelRect button = layout_.okButton;
    windowSystem_.present(window_, contents_, std::span(&button, 1));
}

void ErrorBox::paint() {
    const PixelRect all{0, 0, contents_.width, contents_.height};
    fillRect(contents_, all, frameColour, all);
    fillRect(contents_, layout_.titleBar, titleFace, all);
    renderer_.draw(contents_, title_, layout_.titleAt, titleText, layout_.titleBar);
    fillRect(contents_, layout_.messageArea, messageFace, all);
    PixelPoint lineAt = layout_.firstLineAt;
    for (const std::string& line : layout_.lines) {
        renderer_.draw(contents_, line, lineAt, messageText, layout_.messageArea);
        lineAt.y += renderer_.lineHeight();
    }
    fillRect(contents_, layout_.buttonBand, bandFace, all);

    const PixelRect& ok = layout_.okButton;
    const bool held = pressed_ && hovered_;
    fillRect(contents_, ok, held ? pressedFace : hovered_ ? hoverFace : buttonFace, all);
    // The button is the default one, so it carries the accent border even without the pointer.
    outlineRect(contents_, ok, held ? pressedBorder : buttonBorder, all);
    if (hovered_)
        outlineRect(contents_, {ok.x + 1, ok.y + 1, ok.width - 2, ok.height - 2}, held ? pressedBorder : buttonBorder,
                    all);
    renderer_.draw(contents_, okLabel_, layout_.okLabelAt, buttonText, ok);
}

void ErrorBox::presentAll() {
    const PixelRect all{0, 0, contents_.width, contents_.height};
    windowSystem_.present(window_, contents_, std::span(&all, 1));
}

}  // namespace rt
