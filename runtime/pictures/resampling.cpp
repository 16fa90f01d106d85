#include "runtime/pictures/resampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rt {

namespace {

struct Tap {
    int first = 0;                // the first source pixel that contributes
    std::vector<double> weights;  // one per source pixel from `first` on, summing to 1
};

// For each destination pixel along one axis, the source pixels that make it and their weights.
std::vector<Tap> taps(int sourceLength, int destinationLength) {
    const double ratio = static_cast<double>(sourceLength) / destinationLength;
    const double radius = std::max(1.0, ratio);
    std::vector<Tap> result(static_cast<std::size_t>(destinationLength));
    for (int d = 0; d < destinationLength; ++d) {
        const double centre = (d + 0.5) * ratio - 0.5;
        const int first = std::max(0, static_cast<int>(std::floor(centre - radius)) + 1);
        const int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(centre + radius)) - 1);
        Tap& tap = result[static_cast<std::size_t>(d)];
        tap.first = first;
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double weight = std::max(0.0, 1.0 - std::abs(s - centre) / radius);
            tap.weights.push_back(weight);
            sum += weight;
        }
        if (sum <= 0) {
            // A destination pixel between source pixels near an edge: the nearest one makes it.
            tap.first = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceLength - 1);
            tap.weights.assign(1, 1.0);
            continue;
        }
        for (double& weight : tap.weights) weight /= sum;
    }
    return result;
}

// A transparent picture's colours are premultiplied, so its four channels resample alike and a
// transparent pixel, black at alpha zero, adds nothing to the colour of its neighbours: an edge
// gets no dark fringe. An opaque picture's alpha byte is zero throughout and stays so.
struct Channels {
    double alpha = 0, red = 0, green = 0, blue = 0;
    void add(std::uint32_t pixel, double weight) {
        alpha += weight * (pixel >> 24);
        red += weight * ((pixel >> 16) & 0xFF);
        green += weight * ((pixel >> 8) & 0xFF);
        blue += weight * (pixel & 0xFF);
    }
    void add(const Channels& other, double weight) {
        alpha += weight * other.alpha;
        red += weight * other.red;
        green += weight * other.green;
        blue += weight * other.blue;
    }
    std::uint32_t pixel() const {
        auto byte = [](double value) { return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L)); };
        return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
    }
};

}  // namespace

Image resampled(const Image& source, PixelSize size) {
    if (size.width <= 0 || size.height <= 0 || source.width <= 0 || source.height <= 0) return Image(0, 0);
    const std::vector<Tap> across = taps(source.width, size.width);
    const std::vector<Tap> down = taps(source.height, size.height);
    // Rows first, into a buffer of the destination's width and the source's height, then columns.
    std::vector<Channels> rows(static_cast<std::size_t>(size.width) * source.height);
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* from = source.row(y);
        for (int x = 0; x < size.width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            Channels& made = rows[static_cast<std::size_t>(y) * size.width + x];
            for (std::size_t i = 0; i < tap.weights.size(); ++i) made.add(from[tap.first + i], tap.weights[i]);
        }
    }
    Image result(size.width, size.height);
    result.transparent = source.transparent;
    for (int y = 0; y < size.height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        std::uint32_t* to = result.row(y);
        for (int x = 0; x < size.width; ++x) {
            Channels made;
            for (std::size_t i = 0; i < tap.weights.size(); ++i)
                made.add(rows[(tap.first + i) * size.width + x], tap.weights[i]);
            to[x] = made.pixel();
        }
    }
    return result;
}

void ScaledPictures::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    made_.clear();
}

const Image& ScaledPictures::of(const Picture& picture) {
    const bool useDoubled = picture->doubled && scale_ >= 1.5;
    if (scale_ == 1.0 || (useDoubled && scale_ == 2.0)) return useDoubled ? *picture->doubled : *picture;
    auto found = made_.find(picture.get());
    if (found != made_.end()) return *found->second.second;
    const PixelSize size{scaledLength(picture->width, scale_), scaledLength(picture->height, scale_)};
    auto made = std::make_shared<const Image>(resampled(useDoubled ? *picture->doubled : *picture, size));
    ++resamplings_;
    return *made_.emplace(picture.get(), std::make_pair(picture, std::move(made))).first->second.second;
}

}  // namespace rt
