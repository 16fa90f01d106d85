#include "runtime/playback/picture_pool.h"

#include <atomic>

namespace rt::playback {
namespace {

// More images than the listener holds at once in steady playing (the one on screen and one on its way), so that the
// pool normally has a free one.
constexpr std::size_t poolSize = 4;

}  // namespace

std::shared_ptr<rt::Image> PicturePool::take(rt::PixelSize size) {
    for (std::shared_ptr<rt::Image>& image : pool_) {
        if (image.use_count() != 1) continue;
        // The listener's thread released its reference with a release decrement; this fence orders its last reads
        // of the pixels before our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (image->width != size.width || image->height != size.height) *image = rt::Image(size.width, size.height);
        return image;
    }
    auto image = std::make_shared<rt::Image>(size.width, size.height);
    if (pool_.size() < poolSize) {
        pool_.push_back(image);
    } else {
        // Every pooled image is still held; forget one so the pool follows the images now in use.
        pool_[nextEviction_] = image;
        nextEviction_ = (nextEviction_ + 1) % poolSize;
    }
    return image;
}

}  // namespace rt::playback
