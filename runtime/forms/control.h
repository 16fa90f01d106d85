#pragma once

#include <functional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"
#include "runtime/ports/window_system.h"

namespace rt {

class Form;

// A windowless control: a rectangle of its form, held in twips, that draws itself into the form's
// contents and receives the pointer events that fall inside it. The form binds the event slots to
// its handlers; an unbound slot does nothing.
class Control {
public:
    Control(Form& owner, std::string name, TwipsRect rect);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    Form& form() const { return owner_; }
    const TwipsRect& rect() const { return rect_; }
    // In the device pixels of the form's window, at its scale.
    PixelRect pixelRect() const;

    // Draws the part of the control that lies in `clip`.
    virtual void paint(Image& contents, const PixelRect& clip) const = 0;
    // True when paint() sets every pixel of the control's rectangle, so that nothing under it needs drawing.
    virtual bool opaque() const { return false; }

    // Pointer input that a control handles itself before the form's Click and MouseMove
    // (the player's own menu). Return true when the event was used up.
    virtual bool pointerDown(MouseButton, PixelPoint) { return false; }
    virtual bool pointerUp(MouseButton, PixelPoint) { return false; }
    virtual bool pointerMove(PixelPoint) { return false; }
    // True while the control takes every pointer event of its form, wherever the pointer is.
    virtual bool holdsPointer() const { return false; }

    std::function<void()> Click;
    std::function<void()> MouseMove;

protected:
    // Asks the form to draw this rectangle again before the current event returns.
    void invalidate(const PixelRect& rect) const;
    void invalidate() const { invalidate(pixelRect()); }

private:
    Form& owner_;
    std::string name_;
    TwipsRect rect_;
};

}  // namespace rt
