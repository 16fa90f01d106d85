#include "kit/publisher_menu/menu_preview.h"

#include <SDL_image.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "kit/messages/kit_messages.h"
#include "kit/publisher_menu/picture_check.h"
#include "kit/publisher_menu/preview_folder.h"
#include "menu/form1.h"
#include "runtime/application.h"
#include "runtime/headless/headless_backend.h"
#include "runtime/headless/headless_system.h"
#include "runtime/sdl/picture_decoder.h"
#include "runtime/sdl/surface.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

// The folder the menu runs from, as the forms name it: the menu file is all it holds.
constexpr const char* programFolder = "/disc";

// One picture of the preview: the file it goes to and the window's pixels.
struct Shot {
    std::string file;
    rt::Image image;
};

// Hands the menu every event waiting, and what those events post.
void pump(rt::Application& app, rt::headless::HeadlessBackend& backend) {
    while (!backend.idle() && !app.ended()) app.dispatch(backend.waitEvent());
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The error box's text on one line, the menu file named without the folder it was run from.
std::string boxMessage(std::string message, const std::string& menuPath, rt::Language language) {
    replaceAll(message, menuPath, menufile::fileName);
    replaceAll(message, "\n\n", " ");
    replaceAll(message, "\n", " ");
    return kitText(language, KitMessage::menuWouldNotShow, std::vector<std::string>{message});
}

// Shows the menu held in `file` on a desktop of this scale and takes the window's pixels: as it
// first shows, then with each of the five buttons lit. Nothing, with `why` set, when the menu does
// not show. At 2 the menu shows its pictures drawn at twice the size, and the shots are named so.
// The menu speaks `language`, so that its own reason reads in the kit's words around it.
std::optional<std::vector<Shot>> shoot(const std::vector<std::uint8_t>& file, std::string& why, double scale,
                                       rt::Language language) {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    backend.desktopScale = scale;
    // A screen the menu fits on at either scale: on a smaller one it would be drawn at less than 2.
    backend.screen = {3840, 2160};
    const std::string suffix = scale == 1.0 ? ".png" : "_2x.png";
    system.folder = programFolder;
    const std::string menuPath = std::string(programFolder) + "\\" + menufile::fileName;
    system.onReadFile = [&](const std::string& formPath) -> std::optional<std::vector<std::uint8_t>> {
        if (formPath == menuPath) return file;
        return std::nullopt;
    };
    // The Linux program's own decoder: what does not decode here does not decode on the disc.
    backend.onDecodePicture = [](std::span<const std::uint8_t> bytes) { return rt::sdl::decodePicture(bytes); };

    rt::Application app{backend, system};
    app.setLanguage(language);
    const auto failed = [&] {
        if (app.errorBox()) {
            why = boxMessage(app.errorBox()->message(), menuPath, language);
            return true;
        }
        if (app.ended() || !app.formExists<Form1>() || !app.form<Form1>().Visible()) {
            why = kitText(language, KitMessage::menuGaveNoReason);
            return true;
        }
        return false;
    };

    app.start<Form1>();
    pump(app, backend);
    if (failed()) return std::nullopt;
    Form1& form = app.form<Form1>();
    const rt::headless::HeadlessBackend::Window& window = backend.window(form.hWnd());
    if (window.presents == 0 || window.screen.width != window.size.width ||
        window.screen.height != window.size.height) {
        why = kitText(language, KitMessage::menuShowedNothing);
        return std::nullopt;
    }

    std::vector<Shot> shots{{"plain" + suffix, window.screen}};
    const rt::PictureArea* buttons[] = {&form.imgA, &form.imgB, &form.imgC, &form.imgD, &form.imgE};
    // The hot area's corner, where no button is: moving there puts every button back to normal.
    const rt::PixelRect around = form.imgBack.pixelRect();
    for (int n = 1; n <= 5; ++n) {
        const rt::PixelRect button = buttons[n - 1]->pixelRect();
        backend.moveMouse(form.hWnd(), {button.x + button.width / 2, button.y + button.height / 2});
        pump(app, backend);
        if (failed()) return std::nullopt;
        shots.push_back({"button" + std::to_string(n) + suffix, window.screen});
        backend.moveMouse(form.hWnd(), {around.x, around.y});
        pump(app, backend);
        if (failed()) return std::nullopt;
    }
    return shots;
}

// Writes the pixels as a PNG file: under a passing name first, so that a file of that name is
// always whole.
bool savePng(const rt::Image& image, const fs::path& path, std::string& why, rt::Language language) {
    const fs::path passing = fs::path(path).concat(".part");
    rt::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()),
                                                                   image.width, image.height, 32, image.width * 4,
                                                                   SDL_PIXELFORMAT_RGB888));
    if (!surface || IMG_SavePNG(surface.get(), passing.c_str()) != 0) {
        why = kitText(language, KitMessage::cannotWriteFileReason,
                      std::vector<std::string>{path.string(), SDL_GetError()});
        std::error_code ignored;
        fs::remove(passing, ignored);
        return false;
    }
    std::error_code error;
    fs::rename(passing, path, error);
    if (error) {
        why = kitText(language, KitMessage::cannotWriteFileReason,
                      std::vector<std::string>{path.string(), error.message()});
        fs::remove(passing, error);
        return false;
    }
    return true;
}

}  // namespace

bool menuShows(const std::vector<std::uint8_t>& menuFile, std::string& why, rt::Language language) {
    try {
        // A picture the rule refuses is named in the kit's words before the menu is run.
        why = menuPicturesProblem(menuFile, language);
        if (!why.empty()) return false;
        // On an unscaled desktop and on one at 200 %, which shows the pictures at twice the size.
        return shoot(menuFile, why, 1.0, language).has_value() && shoot(menuFile, why, 2.0, language).has_value();
    } catch (const std::exception& e) {
        why = kitText(language, KitMessage::previewFailed, std::vector<std::string>{e.what()});
        return false;
    }
}

bool previewMenu(const menufile::MenuContents& menu, const std::string& outFolder, std::string& why,
                 rt::Language language) {
    try {
        std::vector<std::uint8_t> file;
        try {
            file = menufile::write(menu);
        } catch (const menufile::MenuFileError& e) {
            why = kitText(language, KitMessage::menuFileCannotBeMade, std::vector<std::string>{e.text(language)});
            return false;
        }
        why = menuPicturesProblem(file, language);
        if (!why.empty()) return false;
        // Every picture is taken before any is written: a menu that does not show leaves no preview.
        std::optional<std::vector<Shot>> shots = shoot(file, why, 1.0, language);
        if (!shots) return false;
        std::optional<std::vector<Shot>> doubled = shoot(file, why, 2.0, language);
        if (!doubled) return false;
        shots->insert(shots->end(), doubled->begin(), doubled->end());

        // The pictures are written beside the folder and take its place together: an earlier
        // preview is replaced whole, never mixed with the new one.
        StagedPreview staged(outFolder, language);
        for (const Shot& shot : *shots) {
            if (!savePng(shot.image, staged.path() / shot.file, why, language)) return false;
        }
        return staged.replace(why);
    } catch (const std::exception& e) {
        why = kitText(language, KitMessage::previewFailed, std::vector<std::string>{e.what()});
        return false;
    }
}

}  // namespace kit
