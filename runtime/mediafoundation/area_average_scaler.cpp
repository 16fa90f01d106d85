#include "runtime/mediafoundation/area_average_scaler.h"

#include <algorithm>
#include <cmath>

namespace rt::mediafoundation {

std::vector<AreaAverageScaler::Tap> AreaAverageScaler::tapsFor(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        double start = i * step;
        double end = (i + 1) * step;
        // Growing, an output pixel covers less than a source pixel: it is widened to one source pixel's span
        // around its centre, which blends the two nearest.
        if (step < 1.0) {
            const double centre = (start + end) / 2;
            start = std::clamp(centre - 0.5, 0.0, from - 1.0);
            end = start + 1.0;
        }
        Tap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = static_cast<int>(std::floor(start));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
        double total = 0;
        for (int source = tap.first; source <= last; ++source) {
            const double covered = std::min(end, source + 1.0) - std::max(start, static_cast<double>(source));
            tap.weights.push_back(static_cast<float>(std::max(0.0, covered)));
            total += std::max(0.0, covered);
        }
        for (float& weight : tap.weights) weight = static_cast<float>(weight / total);
    }
    return taps;
}

void AreaAverageScaler::scale(const rt::Image& from, rt::Image& to) {
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    if (from.width == to.width && from.height == to.height) {
        to.pixels = from.pixels;
        return;
    }
    if (from_ != rt::PixelSize{from.width, from.height} || to_ != rt::PixelSize{to.width, to.height}) {
        from_ = {from.width, from.height};
        to_ = {to.width, to.height};
        columns_ = tapsFor(from.width, to.width);
        rows_ = tapsFor(from.height, to.height);
    }

    between_.assign(static_cast<std::size_t>(to.width) * from.height * 3, 0.0f);
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* in = from.row(y);
        float* out = between_.data() + static_cast<std::size_t>(y) * to.width * 3;
        for (const Tap& tap : columns_) {
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint32_t pixel = in[tap.first + static_cast<int>(k)];
                r += tap.weights[k] * static_cast<float>(pixel >> 16 & 0xFF);
                g += tap.weights[k] * static_cast<float>(pixel >> 8 & 0xFF);
                b += tap.weights[k] * static_cast<float>(pixel & 0xFF);
            }
            *out++ = r;
            *out++ = g;
            *out++ = b;
        }
    }

    const auto level = [](float value) {
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(value + 0.5f), 0, 255));
    };
    const std::size_t rowFloats = static_cast<std::size_t>(to.width) * 3;
    for (int y = 0; y < to.height; ++y) {
        const Tap& tap = rows_[static_cast<std::size_t>(y)];
        std::uint32_t* out = to.row(y);
        for (int x = 0; x < to.width; ++x) {
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const float* in = between_.data() + (tap.first + k) * rowFloats + static_cast<std::size_t>(x) * 3;
                r += tap.weights[k] * in[0];
                g += tap.weights[k] * in[1];
                b += tap.weights[k] * in[2];
            }
            out[x] = level(r) << 16 | level(g) << 8 | level(b);
        }
    }
}

}  // namespace rt::mediafoundation
