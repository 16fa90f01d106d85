#include "artwork.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace e2e {

Image loadPicture(const std::string& path) {
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) throw std::runtime_error("cannot decode " + path + ": " + IMG_GetError());
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(decoded);
    if (!converted) throw std::runtime_error("cannot convert " + path + ": " + SDL_GetError());
    Image image(converted->w, converted->h);
    for (int y = 0; y < converted->h; ++y) {
        // SDL's pitch counts bytes and may exceed four times the width, so the row is found in
        // bytes before it is read as pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                                 static_cast<std::size_t>(y) * converted->pitch);
        for (int x = 0; x < converted->w; ++x) image.at(x, y) = row[x] & 0xFFFFFFu;
    }
    SDL_FreeSurface(converted);
    return image;
}

const Artwork& Artwork::get() {
    static const Artwork artwork;
    return artwork;
}

Artwork::Artwork() {
    const std::string folder = E2E_ART_DIR;
    background_ = loadPicture(folder + "/background.jpg");
    for (int n = 1; n <= 10; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/button%02d.bmp", n);
        buttons_.at(static_cast<std::size_t>(n - 1)) = loadPicture(folder + name);
    }
}

Image Artwork::menu() const {
    Image menu(layout::windowWidth, layout::windowHeight);
    menu.paste(background_, {0, 0});
    for (const layout::Button& button : layout::buttons)
        menu.paste(picture(button.normalPicture), {button.rect.x, button.rect.y});
    return menu;
}

// There are 1440 twips to an inch, so 15 to a 96-dpi pixel: 4400 twips at scale 1.25 is 366.67 and
// gives 367. Unlike a bare cast, floor also rounds negative halves upwards.
int devicePixel(double twips, double scale) { return static_cast<int>(std::floor(twips * scale / 15 + 0.5)); }

double blueness(const Image& picture, const Rect& area) {
    double sum = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            // Blue minus red: a grey pixel adds 0, a pure blue one 255. The area must lie inside
            // the picture and hold at least one pixel.
            sum += int(p & 0xFF) - int(p >> 16 & 0xFF);
        }
    return sum / (area.width * area.height);
}

Image menuAtTwiceTheSize() {
    const std::string folder = E2E_ART_DIR;
    Image menu(devicePixel(11955, 2), devicePixel(8970, 2));
    menu.paste(loadPicture(folder + "/background_2x.jpg"), {0, 0});
    // Each button's place in twips, as the menu stores it.
    const struct { double left, top; } places[] = {{4400, 5190}, {4395, 5760}, {4400, 6360}, {4400, 6950}, {10560, 80}};
    // The places run parallel to layout::buttons, so both must keep the same order.
    for (std::size_t k = 0; k < layout::buttons.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/button%02d_2x.bmp", layout::buttons[k].normalPicture);
        menu.paste(loadPicture(folder + name), {devicePixel(places[k].left, 2), devicePixel(places[k].top, 2)});
    }
    return menu;
}

namespace {
int channelGap(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return largest;
}

}  // namespace

long pixelsAwayFromTheArt(const Image& shot, const Image& twice, double scale, int tolerance) {
    long away = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const int tx = std::min(twice.width - 1, static_cast<int>((x + 0.5) * 2 / scale));
            const int ty = std::min(twice.height - 1, static_cast<int>((y + 0.5) * 2 / scale));
            away += channelGap(shot.at(x, y), twice.at(tx, ty)) > tolerance;
        }
    return away;
}

}  // namespace e2e
