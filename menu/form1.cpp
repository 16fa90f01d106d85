#include "menu/form1.h"

#include "art/artwork.h"
#include "common/centre_window.h"

namespace {

// The list's nominal picture size and mask colour (silver), kept with the list although the menu
// uses neither: the list hands out every picture at its own size.
constexpr rt::PixelSize listImageSize{212, 33};
constexpr std::uint32_t silver = 0xC0C0C0;

}  // namespace

Form1::Form1(rt::Application& app)
    : rt::Form(app, "Form1", 11955, 8970),
      ImageList1(listImageSize, silver),
      imgE(*this, "imgE", {10560, 80, 1350, 330}),
      imgD(*this, "imgD", {4400, 6950, 3180, 495}),
      imgC(*this, "imgC", {4400, 6360, 3180, 495}),
      // This bar stands a third of a pixel left of the other three, as the menu was laid out.
      imgB(*this, "imgB", {4395, 5760, 3180, 495}),
      imgA(*this, "imgA", {4400, 5190, 3180, 495}),
      imgBack(*this, "imgBack", {3600, 4800, 4815, 3135}),
      imgBack02(*this, "imgBack02", {10080, 0, 1935, 735}) {
    for (rt::PictureArea* area : {&imgE, &imgD, &imgC, &imgB, &imgA, &imgBack, &imgBack02}) addControl(*area);

    Load = [this] { Form_Load(); };
    KeyUp = [this] { Form_KeyUp(); };
    imgA.Click = [this] { imgA_Click(); };
    imgB.Click = [this] { imgB_Click(); };
    imgC.Click = [this] { imgC_Click(); };
    imgD.Click = [this] { imgD_Click(); };
    imgE.Click = [this] { imgE_Click(); };
    imgA.MouseMove = [this] { imgA_MouseMove(); };
    imgB.MouseMove = [this] { imgB_MouseMove(); };
    imgC.MouseMove = [this] { imgC_MouseMove(); };
    imgD.MouseMove = [this] { imgD_MouseMove(); };
    imgE.MouseMove = [this] { imgE_MouseMove(); };
    imgBack.MouseMove = [this] { imgBack_MouseMove(); };
    imgBack02.MouseMove = [this] { imgBack02_MouseMove(); };
}

void Form1::Form_Load() { centreWindow(*this); }

// The menu is made while the intro is being opened; its pictures are read and decoded only when it first shows.
std::vector<std::span<const std::uint8_t>> Form1::picturesDecodedOnFirstShow() const {
    std::vector<std::span<const std::uint8_t>> pictures;
    for (int n = 1; n <= 10; ++n) pictures.push_back(art::buttonPicture(n));
    pictures.push_back(art::background());
    return pictures;
}

void Form1::prepareToShow() {
    for (int n = 1; n <= 10; ++n) ImageList1.add(app().decodePicture(art::buttonPicture(n)));
    setBackground(app().decodePicture(art::background()));
    // Each button starts with its normal picture.
    backImg(0);
}

void Form1::backImg(const std::int16_t& keep) {
    if (keep != 1) imgA.setPicture(ImageList1.ListImages(1).Picture);
    if (keep != 2) imgB.setPicture(ImageList1.ListImages(3).Picture);
    if (keep != 3) imgC.setPicture(ImageList1.ListImages(5).Picture);
    if (keep != 4) imgD.setPicture(ImageList1.ListImages(7).Picture);
    if (keep != 5) imgE.setPicture(ImageList1.ListImages(9).Picture);
}

void Form1::imgA_MouseMove() {
    imgA.setPicture(ImageList1.ListImages(2).Picture);
    backImg(1);
}

void Form1::imgB_MouseMove() {
    imgB.setPicture(ImageList1.ListImages(4).Picture);
    backImg(2);
}

void Form1::imgC_MouseMove() {
    imgC.setPicture(ImageList1.ListImages(6).Picture);
    backImg(3);
}

void Form1::imgD_MouseMove() {
    imgD.setPicture(ImageList1.ListImages(8).Picture);
    backImg(4);
}

void Form1::imgE_MouseMove() {
    imgE.setPicture(ImageList1.ListImages(10).Picture);
    backImg(5);
}

void Form1::imgBack_MouseMove() { backImg(0); }

void Form1::imgBack02_MouseMove() { backImg(0); }
