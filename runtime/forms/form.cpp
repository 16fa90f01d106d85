#include "runtime/forms/form.h"

#include <algorithm>
#include <utility>

#include "runtime/application.h"
#include "runtime/forms/fitting_scale.h"
#include "runtime/pictures/canvas.h"

namespace rt {

Form::Form(Application& app, std::string caption, double widthTwips, double heightTwips)
    : app_(app), caption_(std::move(caption)), width_(widthTwips), height_(heightTwips) {
    WindowSystem& windows = app_.windowSystem(Badge<Form>{});
    // The window is made at the screen's scale, lowered where it would not fit the screen, and takes
    // its own monitor's once it is there.
    pictures_.setScale(usedScale(0));
    const PixelSize size = pixelSize();
    // The pixels themselves are made when the window is first drawn: a form made at start-up but
    // shown only later costs no memory until then.
    contents_.width = size.width;
    contents_.height = size.height;
    window_ = windows.createWindow(size, caption_);
    app_.registerWindow(Badge<Form>{}, window_, *this);
    takeScale(usedScale(window_));
}

Form::~Form() {
    app_.unregisterWindow(Badge<Form>{}, window_);
    app_.windowSystem(Badge<Form>{}).destroyWindow(window_);
}

void Form::setLeft(double twips) {
    left_ = twips;
    place();
}

void Form::setTop(double twips) {
    top_ = twips;
    place();
}

void Form::place() {
    app_.windowSystem(Badge<Form>{}).moveWindow(window_, {twipsToPixel(left_, scale()), twipsToPixel(top_, scale())});
}

PixelSize Form::pixelSize() const { return {twipsToPixel(width_, scale()), twipsToPixel(height_, scale())}; }

void Form::scaleChanged(Badge<Application>) {
    const double scale = usedScale(window_);
    // The window system has sized the window for the new monitor's scale; one drawn at a smaller
    // scale there, or at the one it had, is given back the size it is drawn at.
    if (scale == pictures_.scale()) app_.windowSystem(Badge<Form>{}).resizeWindow(window_, pixelSize());
    takeScale(scale);
}

double Form::usedScale(WindowHandle window) const {
    WindowSystem& windows = app_.windowSystem(Badge<Form>{});
    const PixelRect workArea = windows.workArea(window);
    return fittingScale(windows.scale(window), windows.screenSize(), workArea, width_, height_);
}

void Form::takeScale(double scale) {
    if (scale <= 0 || scale == pictures_.scale()) return;
    pictures_.setScale(scale);
    const PixelSize size = pixelSize();
    contents_ = Image();
    contents_.width = size.width;
    contents_.height = size.height;
    dirty_.clear();
    app_.windowSystem(Badge<Form>{}).resizeWindow(window_, size);
    invalidate({0, 0, size.width, size.height});
}

void Form::setVisible(bool visible) {
    if (visible == visible_) return;
    if (visible && !prepared_) {
        prepared_ = true;
        prepareToShow();
    }
    visible_ = visible;
    // A press made before the window was hidden or shown is no half of a click on it now.
    pressed_ = nullptr;
    app_.setWindowVisible(Badge<Form>{}, window_, visible);
    // A window that appears is drawn whole; what it showed before it was hidden is gone.
    if (visible) invalidate({0, 0, contents_.width, contents_.height});
}

void Form::addControl(Control& control) {
    controls_.push_back(&control);
    invalidate(control.pixelRect());
}

void Form::setBackground(Picture picture) {
    background_ = std::move(picture);
    invalidate({0, 0, contents_.width, contents_.height});
}

void Form::setBackColour(std::uint32_t colour) {
    backColour_ = colour;
    invalidate({0, 0, contents_.width, contents_.height});
}

void Form::setIcon(const Picture& icon) {
    if (icon) app_.windowSystem(Badge<Form>{}).setIcon(window_, *icon);
}

void Form::setCaption(const std::string& caption) {
    caption_ = caption;
    app_.windowSystem(Badge<Form>{}).setTitle(window_, caption);
}

void Form::invalidate(Badge<Control>, const PixelRect& rect) { invalidate(rect); }

void Form::exposed(Badge<Application>) { invalidate({0, 0, contents_.width, contents_.height}); }

void Form::invalidate(const PixelRect& rect) {
    const PixelRect clipped = rect.intersect({0, 0, contents_.width, contents_.height});
    if (clipped.empty()) return;
    // A rectangle inside one already waiting adds nothing, but the form must still be drawn: what
    // waits may have been put off while the window was hidden.
    const bool covered = std::any_of(dirty_.begin(), dirty_.end(), [clipped](const PixelRect& waiting) {
        return waiting.intersect(clipped) == clipped;
    });
    if (!covered) dirty_.push_back(clipped);
    app_.scheduleFlush(Badge<Form>{}, *this);
}

void Form::compose(const PixelRect& rect) {
    // Under a control that paints every pixel of the rectangle (the player, for each of its pictures), the form's
    // own colour and background would only be painted over.
    const bool covered = std::any_of(controls_.begin(), controls_.end(), [&rect](const Control* control) {
        return control->opaque() && control->pixelRect().intersect(rect) == rect;
    });
    if (!covered) {
        fillRect(contents_, rect, backColour_, rect);
        if (background_) drawImage(contents_, pictures_.of(background_), {0, 0}, rect);
    }
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        const PixelRect overlap = (*it)->pixelRect().intersect(rect);
        if (!overlap.empty()) (*it)->paint(contents_, overlap);
    }
}

void Form::flush(Badge<Application>) {
    if (dirty_.empty() || !visible_) return;
    if (contents_.pixels.empty()) contents_.pixels.resize(static_cast<std::size_t>(contents_.width) * contents_.height);
    for (const PixelRect& rect : dirty_) compose(rect);
    app_.windowSystem(Badge<Form>{}).present(window_, contents_, dirty_);
    dirty_.clear();
}

Control* Form::controlAt(PixelPoint position) const {
    for (Control* control : controls_) {
        if (control->pixelRect().contains(position)) return control;
    }
    return nullptr;
}

Control* Form::pointerTarget(PixelPoint position) const {
    for (Control* control : controls_) {
        if (control->holdsPointer()) return control;
    }
    return controlAt(position);
}

void Form::pointerMoved(Badge<Application>, PixelPoint position) {
    Control* control = pointerTarget(position);
    if (!control || control->pointerMove(position)) return;
    if (control->MouseMove) control->MouseMove();
}

void Form::pointerPressed(Badge<Application>, MouseButton button, PixelPoint position) {
    Control* control = pointerTarget(position);
    if (control && control->pointerDown(button, position)) return;
    if (button == MouseButton::left) pressed_ = control;
}

void Form::pointerReleased(Badge<Application>, MouseButton button, PixelPoint position, int clicks) {
    Control* control = pointerTarget(position);
    if (control && control->pointerUp(button, position)) return;
    if (button != MouseButton::left) return;
    // A click is a press and a release on the same area. The second click of a double-click is a
    // double-click, not a click again, as the window system counts them: a double-click on the
    // catalogue starts it once.
    Control* pressed = std::exchange(pressed_, nullptr);
    if (control && control == pressed && clicks % 2 == 1 && control->Click) control->Click();
}

}  // namespace rt
