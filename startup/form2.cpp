#include "startup/form2.h"

#include "art/artwork.h"
#include "common/centre_window.h"
#include "common/menu_file.h"
#include "menu/form1.h"

namespace {
// The player's play state once playback has stopped.
constexpr std::int32_t playStateStopped = 1;
}  // namespace

Form2::Form2(rt::Application& app)
    : rt::Form(app, programCaption, 11955, 8970),
      WindowsMediaPlayer1(*this, "WindowsMediaPlayer1", {0, 240, 11895, 9735}) {
    addControl(WindowsMediaPlayer1);
    setIcon(app.decodePicture(art::icon(), menufile::pictureSize(menufile::Item::icon)));
    Load = [this] { Form_Load(); };
    WindowsMediaPlayer1.PlayStateChange = [this](std::int32_t newState) {
        WindowsMediaPlayer1_PlayStateChange(newState);
    };
}

void Form2::Form_Load() {
    // The first use of the menu window creates it, and its own Load handler centres it.
    centreWindow(app().form<Form1>());
    centreWindow(*this);
    // A publisher's caption and icon are shown once the menu's file has been read, which is done off
    // the intro's way.
    app().form<Form1>().whenMenuRead([this] { app().post([this] { showPublishersIdentity(); }); });
    // With autoStart set, naming the file is all it takes to start playback.
    WindowsMediaPlayer1.setURL(app().path() + "\\velk.avi");
}

void Form2::showPublishersIdentity() {
    const MenuArt& art = app().form<Form1>().menuArt();
    try {
        if (!art.fromPublisher()) return;
        if (std::optional<std::string> caption = art.caption()) setCaption(*caption);
        setIcon(app().decodePicture(art.icon(), menufile::pictureSize(menufile::Item::icon)));
    } catch (const std::exception&) {
        // A damaged file is reported when the menu is to show, not over the intro.
    }
}

void Form2::WindowsMediaPlayer1_PlayStateChange(std::int32_t) {
    if (WindowsMediaPlayer1.playState() == playStateStopped) {
        app().form<Form1>().setVisible(true);
        setVisible(false);
    }
}
