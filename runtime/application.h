#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "runtime/badge.h"
#include "runtime/error_box/error_box.h"
#include "runtime/forms/form.h"
#include "runtime/language.h"
#include "runtime/pictures/picture.h"
#include "runtime/pictures/picture_prefetch.h"
#include "runtime/ports/media_playback.h"
#include "runtime/ports/system_services.h"
#include "runtime/ports/text_file.h"
#include "runtime/ports/window_system.h"
#include "runtime/text/text_renderer.h"

namespace rt {

class MediaPlayer;

// The forms runtime: creates forms on first use, dispatches the window system's events to them one
// at a time on one thread, and provides the services the forms call, from the window system and the
// system services, the two ports the platform gives it. Every handler runs inside one error
// boundary: an error raised in it is shown in the error box, which is modal: while it is up no
// form gets an event and no posted task runs, and once the reader dismisses it the program ends.
class Application {
public:
    Application(WindowSystem& windowSystem, SystemServices& systemServices);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the program: creates the start-up form, runs its Load handler, shows it, then hands
    // events to the forms until the program ends. Returns the exit status.
    template <class StartForm>
    int run() {
        start<StartForm>();
        runLoop();
        return exitStatus_;
    }
    template <class StartForm>
    void start() {
        showFirst([this]() -> Form& { return form<StartForm>(); });
    }
    void runLoop();
    // Hands one event to the forms, inside the error boundary.
    void dispatch(const WindowEvent& event);

    // The form of type F, created on first use; creating it runs its Load handler but does not
    // show it.
    template <class F>
    F& form() {
        auto found = forms_.find(std::type_index(typeid(F)));
        if (found != forms_.end()) return static_cast<F&>(*found->second);
        auto created = std::make_unique<F>(*this);
        F& result = *created;
        forms_.emplace(std::type_index(typeid(F)), std::move(created));
        if (result.Load) result.Load();
        return result;
    }
    template <class F>
    bool formExists() const {
        return forms_.contains(std::type_index(typeid(F)));
    }

    // --- Services for the forms ---
    // The screen's size in twips as a window counts them: at the scale it is drawn at, so that a
    // window centred on it in twips is centred in its pixels too.
    double screenWidth(const Form& window) const;
    double screenHeight(const Form& window) const;
    // The folder holding the program file, without a final separator.
    std::string path() const;
    // Starts a command line built on the application folder; the platform finds the program in it
    // by its own rules, never through a shell.
    long shell(const std::string& commandLine, int windowStyle);
    // A file named the way the forms name files, written as the reader's system writes it: for messages,
    // and for the system's own readers of it, such as the player's.
    std::string shownPath(const std::string& path);
    // Opens a text file, named the way the forms name files, for reading items from.
    std::unique_ptr<TextFile> openForInput(const std::string& path);
    // The whole of a file named the way the forms name files, in one read, or nothing when there is
    // none; see SystemServices::readFile. Thread-safe.
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t limit);
    // Decodes a JPEG, PNG or BMP picture held in memory, such as the artwork compiled into the program,
    // by the picture rule (picture_rule.h): one whose header the rule refuses, or that declares more
    // than `largest`, never reaches the decoder.
    Picture decodePicture(std::span<const std::uint8_t> bytes, PixelSize largest);
    // The shell's open operation: hands an address to the desktop's opener. Nothing comes back,
    // failures included.
    void shellExecute(WindowHandle owner, const std::string& operation, const std::string& file,
                      const std::string& parameters, const std::string& directory, int showCommand);
    // Ends the program at once: no further statement of the calling handler and no further handler runs.
    [[noreturn]] void end();

    // Thread-safe: runs `task` on the main thread, inside the error boundary, as soon as the
    // event loop gets to it. Worker threads use this and touch no form themselves.
    void post(std::function<void()> task);

    // Thread-safe: brings the window the reader sees (the error box while it is up) to the front, as
    // soon as the event loop gets to it. A later start of the program for the same disc asks for this
    // instead of showing a second intro.
    void bringToFront();

    // How media players play their files: the platform gives its player, tests a scripted one.
    void setPlaybackFactory(PlaybackFactory factory) { playbackFactory_ = std::move(factory); }

    // The language of the error box, which the platform chooses from the reader's settings as the
    // program starts; English until then.
    void setLanguage(Language language) { language_ = language; }
    Language language() const { return language_; }

    // How the error box sets its text; a renderer that needs no font until main picks the desktop's.
    void setTextRenderer(std::unique_ptr<TextRenderer> renderer) { textRenderer_ = std::move(renderer); }
    // The error box while it is up, otherwise null.
    const ErrorBox* errorBox() const { return errorBox_.get(); }

    bool ended() const { return ended_; }
    int exitStatus() const { return exitStatus_; }

    // --- Used by the runtime only, each by the one class whose badge it takes ---
    WindowSystem& windowSystem(Badge<Form>) const { return windowSystem_; }
    void registerWindow(Badge<Form>, WindowHandle window, Form& form);
    // Shows or hides a form's window on the screen; while the start-up form is first shown, see showFirst.
    void setWindowVisible(Badge<Form>, WindowHandle window, bool visible);
    void unregisterWindow(Badge<Form>, WindowHandle window);
    void scheduleFlush(Badge<Form>, Form& form);
    // Starts decoding, off the window's thread, the pictures of the forms not yet shown, once; called
    // when the intro is playing, so that the menu's art is ready when the menu takes its place.
    void preparePicturesAhead(Badge<MediaPlayer>);
    const PlaybackFactory& playbackFactory(Badge<MediaPlayer>) const { return playbackFactory_; }

private:
    struct EndRequested {};

    template <class Handler>
    void guarded(Handler&& handler) {
        if (ended_) return;
        try {
            handler();
        } catch (const EndRequested&) {
            finish(0);
        } catch (...) {
            reportError(std::current_exception());
        }
    }
    void reportError(std::exception_ptr error);
    void dispatchToErrorBox(const WindowEvent& event);
    void finish(int status);
    // Runs the posted tasks, at most `most` of them.
    void runPosted(std::size_t most = std::numeric_limits<std::size_t>::max());
    std::size_t postedCount();
    // Creates the start-up form (running its Load handler) and shows it. What its Load handler already
    // knew by its end, such as a player's word that the file cannot be played, is heard before the
    // window reaches the screen: the form is shown, the tasks posted so far run, and only then does
    // the screen show the windows as they stand. A window shown and hidden again meanwhile is never
    // mapped, so the reader never sees one that would only be taken away.
    void showFirst(const std::function<Form&()>& create);
    void releaseHeldWindows();
    void bringShownWindowToFront();
    void flushForms();
    Form* formOf(WindowHandle window) const;

    WindowSystem& windowSystem_;
    SystemServices& systemServices_;
    std::map<std::type_index, std::unique_ptr<Form>> forms_;
    std::map<WindowHandle, Form*> windows_;
    // Decodes the pictures of forms not yet shown; stopped before the forms go.
    std::unique_ptr<PicturePrefetch> picturePrefetch_;
    // The keys held down, by the platform's key code, each with the window that saw it go down.
    std::map<int, WindowHandle> keysHeld_;
    std::vector<Form*> needFlush_;
    // While the start-up form is first shown, each window shown or hidden, in the order of its first
    // change, with what the screen showed of it before and what is wanted now.
    struct HeldWindow {
        WindowHandle window;
        bool before;
        bool wanted;
    };
    bool holdingWindows_ = false;
    std::vector<HeldWindow> heldWindows_;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
    // Kept apart from the posted tasks, which wait while the error box is up: the box is brought to
    // the front too.
    std::atomic<bool> frontWanted_{false};
    PlaybackFactory playbackFactory_;
    // Declared before the box, which draws with it until it goes.
    std::unique_ptr<TextRenderer> textRenderer_;
    std::unique_ptr<ErrorBox> errorBox_;
    Language language_ = Language::english;
    bool showingSystemBox_ = false;
    bool ended_ = false;
    int exitStatus_ = 0;
};

}  // namespace rt
