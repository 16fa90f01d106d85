#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "runtime/badge.h"
#include "runtime/forms/control.h"
#include "runtime/geometry.h"
#include "runtime/pictures/image.h"
#include "runtime/pictures/picture.h"
#include "runtime/pictures/picture_rule.h"
#include "runtime/pictures/resampling.h"
#include "runtime/ports/window_system.h"

namespace rt {

class Application;
namespace testing {
struct RuntimeAccess;
}

// A borderless window of the forms runtime. It is created hidden when the form is first used,
// holds its geometry in twips, composes its controls into its own contents and puts on the screen
// only what changed. Derived forms add their controls as members and bind the event slots in
// their constructors.
class Form {
public:
    Form(Application& app, std::string caption, double widthTwips, double heightTwips);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& app() const { return app_; }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void setLeft(double twips);
    void setTop(double twips);

    bool Visible() const { return visible_; }
    void setVisible(bool visible);

    const std::string& Caption() const { return caption_; }
    WindowHandle hWnd() const { return window_; }

    // The window's own events.
    std::function<void()> Load;
    std::function<void()> KeyUp;

    // Device pixels per pixel at 96 dots per inch on the monitor the window is on (see geometry.h), or
    // fewer where the window would not fit there at that scale (see fitting_scale.h). The window's
    // size, its place, its drawing and the rectangles the pointer hits are all taken at this scale.
    double scale() const { return pictures_.scale(); }
    // A picture as this window draws it, at its own size times the scale.
    const Image& atScale(const Picture& picture) { return pictures_.of(picture); }
    int pictureResamplings() const { return pictures_.resamplings(); }

    // The control that receives pointer events at `position`: the top-most one containing it.
    Control* controlAt(PixelPoint position) const;

    // --- Used by the runtime only, each by the one class whose badge it takes ---
    // A control asks for its rectangle to be drawn again.
    void invalidate(Badge<Control>, const PixelRect& rect);
    // Draws what was invalidated and presents it, if the window is shown.
    void flush(Badge<Application>);
    // The window system lost what the window showed: all of it is drawn again.
    void exposed(Badge<Application>);
    // The window moved to a monitor of another scale: it takes its size there and is drawn anew.
    void scaleChanged(Badge<Application>);
    void pointerMoved(Badge<Application>, PixelPoint position);
    void pointerPressed(Badge<Application>, MouseButton button, PixelPoint position);
    void pointerReleased(Badge<Application>, MouseButton button, PixelPoint position, int clicks = 1);
    // What lists the pictures prepareToShow will decode, while the form has not yet been shown: the
    // runtime may call it and decode them ahead, off the window's thread. Empty once shown.
    std::function<std::vector<PictureRequest>()> picturesToPrepare(Badge<Application>) const {
        if (prepared_) return {};
        return [this] { return picturesDecodedOnFirstShow(); };
    }
    // What the window's contents hold now, for the tests to compare with what was presented.
    const Image& contents(Badge<testing::RuntimeAccess>) const { return contents_; }

protected:
    // Called once, just before the window first appears. A form created long before it is shown (the menu,
    // made while the intro plays) decodes its pictures here, so that creating it reads none of them.
    virtual void prepareToShow() {}
    // The bytes of the pictures prepareToShow decodes, which the runtime may decode earlier on a thread
    // of its own; prepareToShow still asks for each, and gets it at once. Called on that thread: it may
    // read them from a file, and touches nothing the window's thread changes.
    virtual std::vector<PictureRequest> picturesDecodedOnFirstShow() const { return {}; }

    // Controls are listed from top-most to bottom-most.
    void addControl(Control& control);
    void setBackground(Picture picture);
    void setBackColour(std::uint32_t colour);
    void setIcon(const Picture& icon);
    void setCaption(const std::string& caption);

private:
    void invalidate(const PixelRect& rect);
    // The control that gets the pointer's events at `position`: one that holds the pointer, such as
    // a player with its menu open, or else the one under it.
    Control* pointerTarget(PixelPoint position) const;
    void compose(const PixelRect& rect);
    void place();
    PixelSize pixelSize() const;
    void takeScale(double scale);
    // The scale the window is drawn at on the monitor `window` is on (0: the screen's).
    double usedScale(WindowHandle window) const;

    Application& app_;
    std::string caption_;
    double left_ = 0, top_ = 0, width_, height_;
    bool visible_ = false;
    bool prepared_ = false;
    WindowHandle window_ = 0;
    Image contents_;
    Picture background_;
    ScaledPictures pictures_;
    std::uint32_t backColour_ = 0;
    std::vector<Control*> controls_;
    std::vector<PixelRect> dirty_;
    Control* pressed_ = nullptr;
};

}  // namespace rt
