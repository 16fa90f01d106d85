#pragma once

#include <memory>

#include "runtime/pictures/image.h"

namespace rt {

// A picture is decoded once and shared: assigning it to a picture area copies a pointer, and two
// areas showing "the same picture" can tell so by comparing pointers.
using Picture = std::shared_ptr<const Image>;

}  // namespace rt
