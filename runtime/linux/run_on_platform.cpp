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

#include "runtime/freetype/font_text_renderer.h"
#include "runtime/linux/module_reader.h"
#include "runtime/linux/reader_module_loader.h"
#include "runtime/media/file_read_size.h"
#include "runtime/platform.h"
#include "runtime/playback/deferred_playback_factory.h"
#include "runtime/playback/player.h"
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

// A player that cannot be had within the process's limits (no room for its threads, say) is a file that cannot be
// played, as the playback's factory takes it, and the menu comes; standard error names the limit to raise.
PlaybackFactory namingShortages(PlaybackFactory factory) {
    return [factory = std::move(factory)](const std::string& path, const PlaybackOptions& options,
                                          PlaybackListener& listener) {
        const auto report = [](const std::string& shortage) {
            std::fprintf(stderr, "discmenu: the intro cannot be played: %s\n", shortage.c_str());
        };
        try {
            return factory(path, options, listener);
        } catch (const std::system_error& error) {
            if (std::optional<std::string> shortage = posix::threadShortage(error.code().value())) report(*shortage);
            throw;
        } catch (const std::bad_alloc&) {
            report(posix::reasonOf(ENOMEM));
            throw;
        }
    };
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
        // them beside the window (see DeferredPlaybackFactory) instead of the window waiting for them. The loading
        // starts once the window system has started: it needs the system's loader, which serves one thread at a time.
        // A file that is not there is stopped at once: the menu need not wait for the libraries to say so.
        playback::DeferredPlaybackFactory player([](const std::string& path) {
            std::error_code error;
            return std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found;
        });
        media::ReaderModuleLoader readerModule(media::builtInReaderModule(), [&player, &backend](
                                                                                 const discmenu_reader_calls* module) {
            if (!module) return player.provide({});
            player.provide(namingShortages(playback::playerFactory(
                media::moduleReaderOpener(*module),
                [&backend](int rate, int channels) { return backend.openAudio(rate, channels); }, backend.clock())));
        });
        quitSignals.setHandler([&backend] { backend.requestQuit(); });
        struct ForgetHandler {
            posix::QuitSignals& signals;
            ~ForgetHandler() { signals.setHandler({}); }
        } forgetHandlerBeforeTheBackendGoes{quitSignals};
        int status = 0;
        {
            Application app(backend, system);
            app.setLanguage(languageFromLocale(posix::localeVariables()));
            // A disc drive is idle while the player's libraries load: it can be fetching the file's first bytes by
            // then, so that the player's first read finds them in the system's cache. Only a hint, given here on
            // the window's thread: a new thread would wait for the loader (the system's loader also hands out each
            // thread's storage), and the window with it.
            app.setPlaybackFactory([deferred = player.factory()](const std::string& path,
                                                                 const PlaybackOptions& options,
                                                                 PlaybackListener& listener) {
                posix::adviseReadingSoon(path, media::fileReadSize);
                return deferred(path, options, listener);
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
