#pragma once

#include <cstdint>

#include "runtime/application.h"
#include "runtime/forms/form.h"
#include "runtime/forms/media_player.h"

// The intro window: places both windows, plays the intro video once and, when the player reports
// that playback has stopped, shows the menu and hides itself.
// The intro window's own caption, which a publisher's menu file may replace.
inline constexpr const char* programCaption = "Quorin光盘";

class Form2 : public rt::Form {
public:
    explicit Form2(rt::Application& app);

    rt::MediaPlayer WindowsMediaPlayer1;

private:
    void Form_Load();
    void showPublishersIdentity();
    void WindowsMediaPlayer1_PlayStateChange(std::int32_t newState);
};
