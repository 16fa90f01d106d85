#include "runtime/forms/control.h"

#include "runtime/forms/form.h"

namespace rt {

Control::Control(Form& owner, std::string name, TwipsRect rect) : owner_(owner), name_(std::move(name)), rect_(rect) {}

PixelRect Control::pixelRect() const { return rect_.toPixels(owner_.scale()); }

void Control::invalidate(const PixelRect& rect) const { owner_.invalidate(Badge<Control>{}, rect); }

}  // namespace rt
