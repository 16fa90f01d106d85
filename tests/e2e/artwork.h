#pragma once

#include <array>
#include <string>

#include "image.h"

namespace e2e {

// Where things are in the program's two windows, in window pixels.
namespace layout {
constexpr int windowWidth = 797;
constexpr int windowHeight = 598;
// The video's share of the intro: it is centred here and only ever scaled down to fit.
constexpr Rect videoArea{0, 16, 793, 582};

struct Button {
    const char* name;
    Rect rect;
    int normalPicture;  // button01.bmp .. button10.bmp
    int highlightedPicture;
};
constexpr std::array<Button, 5> buttons{{
    {"imgA", {293, 346, 212, 33}, 1, 2},
    {"imgB", {293, 384, 212, 33}, 3, 4},
    {"imgC", {293, 424, 212, 33}, 5, 6},
    {"imgD", {293, 463, 212, 33}, 7, 8},
    {"imgE", {704, 5, 90, 22}, 9, 10},
}};
// Hot areas around the bars and around the close button: the pointer on them sets every button
// back to normal.
constexpr Rect imgBack{240, 320, 321, 209};
constexpr Rect imgBack02{672, 0, 129, 49};
}  // namespace layout

// The committed artwork, decoded by the same SDL_image the program uses.
class Artwork {
public:
    static const Artwork& get();  // loads once; throws std::runtime_error if a file is missing

    const Image& background() const { return background_; }
    const Image& picture(int number) const { return buttons_.at(static_cast<std::size_t>(number - 1)); }
    // The menu as it must first appear: the background with every button in its normal picture.
    Image menu() const;

private:
    Artwork();
    Image background_;
    std::array<Image, 10> buttons_;
};

Image loadPicture(const std::string& path);

// Where a twips coordinate lands on a desktop of this scale (device pixels per 96-dpi pixel): to
// the nearest device pixel, halves upwards, as the program turns twips into pixels.
int devicePixel(double twips, double scale);
// The menu as it must first appear at 200 %: the pictures drawn at twice the size.
Image menuAtTwiceTheSize();
// How blue the part `area` of a picture is on average: a lit bar is blue, a normal one grey.
double blueness(const Image& picture, const Rect& area);
// How many of the shot's pixels are further than `tolerance` on some channel from the art at twice
// the size (menuAtTwiceTheSize), read at the place each device pixel covers on a desktop of this scale.
long pixelsAwayFromTheArt(const Image& shot, const Image& twice, double scale, int tolerance);

}  // namespace e2e
