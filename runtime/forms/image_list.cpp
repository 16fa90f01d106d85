#include "runtime/forms/image_list.h"

#include "runtime/runtime_error.h"

namespace rt {

const ImageList::ListImage& ImageList::ListImages(int index) const {
    if (index < 1 || index > count()) {
        throw RuntimeError(35600, RuntimeMessage::pictureIndexOutOfBounds,
                           {std::to_string(index), std::to_string(count())});
    }
    return images_[static_cast<std::size_t>(index - 1)];
}

}  // namespace rt
