#include "runtime/sdl/desktop_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace rt::sdl {

namespace {

constexpr double unscaledDpi = 96.0;

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A positive finite number that is the whole of `text`.
std::optional<double> positiveNumber(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> xftDpiOf(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        // A later line wins, as it does when the resources are merged.
        found = positiveNumber(line.substr(colon + 1));
    }
    return found;
}

double desktopScale(std::optional<double> xftDpi, const char* gdkScale, const char* gdkDpiScale) {
    double scale = xftDpi ? *xftDpi / unscaledDpi : 1.0;
    if (gdkScale) {
        const std::optional<double> whole = positiveNumber(gdkScale);
        if (whole && *whole == std::floor(*whole)) scale = *whole;
    }
    if (gdkDpiScale) {
        if (const std::optional<double> factor = positiveNumber(gdkDpiScale)) scale *= *factor;
    }
    return std::clamp(scale, 1.0, 4.0);
}

}  // namespace rt::sdl
