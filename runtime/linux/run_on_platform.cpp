#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "runtime/ffmpeg/file_read_size.h"
#include "runtime/freetype/font_text_renderer.h"
#include "runtime/linux/reader_module_loader.h"
#include "runtime/playback/player.h"
#include "runtime/playback/ready_threads.h"
#include "runtime/playback/unplayable_playback.h"
#include "runtime/ports/platform.h"
#include "runtime/posix/locale_variables.h"
#include "runtime/posix/posix_system.h"
#include "runtime/posix/quit_signals.h"
#include "runtime/posix/read_ahead.h"
#include "runtime/posix/resource_limits.h"
#include "runtime/posix/single_start.h"
#include "runtime/posix/single_start_name.h"
#include "runtime/sdl/sdl_backend.h"

namespace rt {

namespace {

// A player that cannot be had (no room for its threads, say) is a file that cannot be played: the control hears
// opening then stopped, and the menu comes. Standard error names the process's limit to raise, where one stopped it.
PlaybackFactory namingShortages(PlaybackFactory factory) {
    return [factory = std::move(factory)](const std::string& path, const PlaybackOptions& options,
                                          PlaybackListener& listener) -> std::unique_ptr<PlaybackControl> {
        const auto report = [](const std::string& shortage) {
            std::fprintf(stderr, "discmenu: the intro cannot be played: %s\n", shortage.c_str());
        };
        try {
            return factory(path, options, listener);
        } catch (const std::system_error& error) {
            if (std::optional<std::string> shortage = posix::threadShortage(error.code().value())) report(*shortage);
        } catch (const std::bad_alloc&) {
            report(posix::reasonOf(ENOMEM));
        } catch (const std::exception&) {
        }
        return playback::unplayablePlayback(listener);
    };
}

// Only a file the system says is not there: one it cannot look at for another reason is left to the player.
bool fileIsThere(const std::string& path) {
    std::error_code error;
    return std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

int runOnPlatform(const std::function<int(Application&)>& run) {
    // Before SDL or the player start any thread, so that every thread leaves these signals to it.
    posix::QuitSignals quitSignals;
    // Before the display is opened: a later start for a disc already running shows nothing, plays
    // nothing, and hands the reader over to the running start's window.
    const posix::SingleStart singleStart(posix::singleStartNameOfThisProgram());
    if (singleStart.handedOver()) return 0;
    posix::LaterStartAnswerer laterStarts(singleStart.listeningSocket());
    try {
        // The two ports the application is given: the window system and the system services.
        posix::PosixSystem system;
        sdl::SdlBackend backend;
        // FFmpeg's libraries take longer to load than the intro's window takes to come up, so the player waits for
        // them beside the window instead of the window waiting for them: the player is made at once, and its reader's
        // opener waits for the module (see ModuleArrival). The loading starts once the window system has started,
        // which needs the system's loader too. While the libraries are mapped a new thread waits for the loader, so
        // the player's threads are started before it and handed to the player when the control asks for one; the
        // sound device's thread starts only once a reader is open, the libraries mapped by then.
        playback::ReadyThreads playerThreads(playback::Player::threadCount);
        ffmpeg::ReaderModuleLoader readerModule(ffmpeg::builtInReaderModule());
        quitSignals.setHandler([&backend] { backend.requestQuit(); });
        struct ForgetHandler {
            posix::QuitSignals& signals;
            ~ForgetHandler() { signals.setHandler({}); }
        } forgetHandlerBeforeTheBackendGoes{quitSignals};
        int status = 0;
        {
            Application app(backend, system);
            app.setLanguage(languageFromLocale(posix::localeVariables()));
            // A file that is not there is stopped at once: the menu need not wait for the libraries to say so.
            PlaybackFactory player = playback::playingWhatIsThere(
                fileIsThere, namingShortages(playback::playerFactory(
                                 readerModule.readerOpener(),
                                 [&backend](int rate, int channels) { return backend.openAudio(rate, channels); },
                                 backend.clock(), playerThreads.starter())));
            // A disc drive is idle while the player's libraries load: it can be fetching the file's first bytes by
            // then, so that the player's first read finds them in the system's cache. Only a hint, given here on
            // the window's thread before the player's worker is handed the file.
            app.setPlaybackFactory([player = std::move(player)](const std::string& path, const PlaybackOptions& options,
                                                                PlaybackListener& listener) {
                posix::adviseReadingSoon(path, ffmpeg::fileReadSize);
                return player(path, options, listener);
            });
            // The error box's text is set at the desktop's scale, as its box is laid out.
            app.setTextRenderer(std::make_unique<freetype::FontTextRenderer>(
                scaledLength(freetype::errorBoxTextPixels, backend.scale(0))));
            laterStarts.setHandler([&app] { app.bringToFront(); });
            struct ForgetApplication {
                posix::LaterStartAnswerer& answerer;
                ~ForgetApplication() { answerer.setHandler({}); }
            } forgetApplicationBeforeItGoes{laterStarts};
            status = run(app);
        }
        // A player's worker still stuck in a read would use the backend's clock and sound after the backend
        // is gone, and a module still loading would be in the system's loader while the process takes itself down;
        // the windows are closed, so the process ends here and the system takes back the rest.
        if (readerModule.stillLoading() || playback::Player::workersLeftBehind() > 0) {
            std::fflush(nullptr);
            std::_Exit(status);
        }
        return status;
    } catch (const std::exception& e) {
        // Only reached when the display itself cannot be had: there is no window to show an error in.
        std::fprintf(stderr, "discmenu: %s\n", e.what());
        return 1;
    }
}

}  // namespace rt
