#include "menu/form1.h"

#include <stdexcept>

#include "common/centre_window.h"
#include "common/menu_file.h"
#include "runtime/pictures/picture_header.h"
#include "runtime/runtime_error.h"

namespace {

// The list's nominal picture size and mask colour (silver), kept with the list although the menu
// uses neither: the list hands out every picture at its own size.
constexpr rt::PixelSize listImageSize{212, 33};
constexpr std::uint32_t silver = 0xC0C0C0;

// A publisher's menu that cannot be shown, in the reader's language, under the number of any unforeseen error.
rt::RuntimeError menuError(menufile::MenuFileMessage message, std::vector<std::string> values) {
    return rt::RuntimeError(rt::error::internal, [message, values = std::move(values)](rt::Language language) {
        return menufile::menuFileText(language, message, values);
    });
}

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
      imgBack02(*this, "imgBack02", {10080, 0, 1935, 735}),
      menuArt_(
          [&app, path = app.path() + "\\" + menufile::fileName] { return app.readFile(path, menufile::largestFile); },
          app.shownPath(app.path() + "\\" + menufile::fileName)) {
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

// The menu is made while the intro is being opened; its pictures are read and decoded only when it first shows:
// the ten buttons' pictures, then the background.
// Each with the size of its place, which none may exceed.
std::vector<rt::PictureRequest> Form1::picturesDecodedOnFirstShow() const {
    std::vector<rt::PictureRequest> pictures;
    const auto add = [&pictures](std::span<const std::uint8_t> bytes, menufile::Item item) {
        pictures.push_back({bytes, menufile::pictureSize(item)});
    };
    for (int n = 1; n <= 10; ++n) add(menuArt_.buttonPicture(n), menufile::buttonItem(n));
    add(menuArt_.background(), menufile::Item::background);
    // Then those drawn at twice the size, which a desktop scaled 150 % and more shows in their place;
    // an unscaled one never shows them, and they are not read.
    if (!wantsDoubledPictures()) return pictures;
    for (int n = 1; n <= 10; ++n)
        if (!menuArt_.buttonPicture2x(n).empty())
            add(menuArt_.buttonPicture2x(n), menufile::doubledItem(menufile::buttonItem(n)));
    if (!menuArt_.background2x().empty()) add(menuArt_.background2x(), menufile::Item::background2x);
    return pictures;
}

void Form1::prepareToShow() {
    const std::vector<rt::PictureRequest> pictures = picturesDecodedOnFirstShow();
    for (int n = 1; n <= 10; ++n) {
        const menufile::Item item = menufile::buttonItem(n);
        ImageList1.add(withDoubled(menuPicture(pictures[n - 1].bytes, item), menuArt_.buttonPicture2x(n),
                                   menufile::doubledItem(item)));
    }
    setBackground(withDoubled(menuPicture(pictures[10].bytes, menufile::Item::background), menuArt_.background2x(),
                              menufile::Item::background2x));
    // Each button starts with its normal picture.
    backImg(0);
}

bool Form1::wantsDoubledPictures() const { return scale() >= 1.5; }

rt::Picture Form1::withDoubled(rt::Picture picture, std::span<const std::uint8_t> doubledBytes, menufile::Item item) {
    if (doubledBytes.empty() || !wantsDoubledPictures()) return picture;
    auto both = std::make_shared<rt::Image>(*picture);
    both->doubled = menuPicture(doubledBytes, item);
    return both;
}

// A publisher's picture that does not decode, or is not of the size the menu lays out, is reported
// with the file it came from rather than drawn wrongly. Its header tells both before it is decoded.
rt::Picture Form1::menuPicture(std::span<const std::uint8_t> bytes, menufile::Item item) {
    const rt::PixelSize wanted = menufile::pictureSize(item);
    if (!menuArt_.fromPublisher()) return app().decodePicture(bytes, wanted);
    const auto notOfSize = [&] {
        return menuError(menufile::MenuFileMessage::itemNotOfSize,
                         {menuArt_.fileName(), menufile::itemName(item), std::to_string(wanted.width),
                          std::to_string(wanted.height)});
    };
    const rt::PictureHeaderReading header = rt::readPictureHeader(bytes);
    if (!header.header && header.refusal.kind == rt::PictureRefusal::Kind::otherFormat)
        throw menuError(menufile::MenuFileMessage::itemOfOtherFormat,
                        {menuArt_.fileName(), menufile::itemName(item), header.refusal.format});
    if (header.header && (header.header->width != static_cast<std::uint32_t>(wanted.width) ||
                          header.header->height != static_cast<std::uint32_t>(wanted.height)))
        throw notOfSize();
    rt::Picture picture;
    try {
        picture = app().decodePicture(bytes, wanted);
    } catch (const std::exception&) {
        throw menuError(menufile::MenuFileMessage::itemNotAPicture, {menuArt_.fileName(), menufile::itemName(item)});
    }
    if (!picture || picture->width != wanted.width || picture->height != wanted.height) throw notOfSize();
    return picture;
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
