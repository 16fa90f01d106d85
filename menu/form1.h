#pragma once

#include <cstdint>
#include <string>

#include "menu/menu_art.h"
#include "runtime/application.h"
#include "runtime/forms/form.h"
#include "runtime/forms/image_list.h"
#include "runtime/forms/picture_area.h"

// The menu window: a background picture, five picture buttons that light up under the pointer,
// two invisible hot areas around them, and the picture list the buttons take their pictures from.
class Form1 : public rt::Form {
public:
    explicit Form1(rt::Application& app);

    // Starts the disc's main content, as "command.ini" names it, and ends the program.
    void domain();
    // Puts back the normal picture of every button whose number is not `keep`; 0 puts back all five.
    void backImg(const std::int16_t& keep);

    // Ten pictures, filled when the menu first shows: button n's normal picture is 2n - 1, its highlighted one 2n.
    rt::ImageList ImageList1;
    // Listed from top-most to bottom-most: the buttons lie above the hot areas.
    rt::PictureArea imgE, imgD, imgC, imgB, imgA, imgBack, imgBack02;

    // The publisher's pictures and addresses, or the program's own.
    const MenuArt& menuArt() const { return menuArt_; }
    // Runs `task` on the thread that reads the menu's file, once it has been read.
    void whenMenuRead(std::function<void()> task) { menuArt_.whenRead(std::move(task)); }

protected:
    void prepareToShow() override;
    std::vector<rt::PictureRequest> picturesDecodedOnFirstShow() const override;

private:
    std::string readCommand();
    rt::Picture menuPicture(std::span<const std::uint8_t> bytes, menufile::Item item);
    // Whether the window's scale shows the pictures drawn at twice the size (see rt::ScaledPictures).
    bool wantsDoubledPictures() const;
    // The picture carrying its version at twice the size, where the menu has one and the window
    // shows it.
    rt::Picture withDoubled(rt::Picture picture, std::span<const std::uint8_t> doubledBytes, menufile::Item item);

    MenuArt menuArt_;

    void Form_Load();
    void Form_KeyUp();
    void imgA_Click();
    void imgB_Click();
    void imgC_Click();
    void imgD_Click();
    void imgE_Click();
    void imgA_MouseMove();
    void imgB_MouseMove();
    void imgC_MouseMove();
    void imgD_MouseMove();
    void imgE_MouseMove();
    void imgBack_MouseMove();
    void imgBack02_MouseMove();
};
