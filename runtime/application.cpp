#include "runtime/application.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "runtime/pictures/picture_rule.h"
#include "runtime/runtime_error.h"
#include "runtime/text/box_text_renderer.h"

namespace rt {

namespace {
// Until the platform's player is given, a player control reports that it cannot play.
std::unique_ptr<PlaybackControl> noPlayback(const std::string& path, const PlaybackOptions&, PlaybackListener&) {
    throw RuntimeError(error::internal, RuntimeMessage::noMediaPlayer, {path});
}
}  // namespace

Application::Application(WindowSystem& windowSystem, SystemServices& systemServices)
    : windowSystem_(windowSystem),
      systemServices_(systemServices),
      playbackFactory_(noPlayback),
      textRenderer_(std::make_unique<BoxTextRenderer>()) {}

Application::~Application() {
    picturePrefetch_.reset();
    // The forms close their windows and stop their players while the window system still exists.
    forms_.clear();
}

void Application::runLoop() {
    while (!ended_) dispatch(windowSystem_.waitEvent());
}

void Application::dispatch(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    if (ended_) return;
    if (event.kind == Kind::wake && frontWanted_.exchange(false)) bringShownWindowToFront();
    if (errorBox_) {
        dispatchToErrorBox(event);
        return;
    }
    if (event.kind == Kind::wake) {
        runPosted();
    } else if (event.kind == Kind::quit) {
        finish(0);
        return;
    } else if (Form* form = formOf(event.window)) {
        guarded([&] {
            switch (event.kind) {
                case Kind::mouseMove:
                    form->pointerMoved(Badge<Application>{}, event.position);
                    break;
                // A hidden window is not there for the reader to press on: what reaches it then was
                // meant for whatever was on the screen.
                case Kind::mouseDown:
                    if (form->Visible()) form->pointerPressed(Badge<Application>{}, event.button, event.position);
                    break;
                case Kind::mouseUp:
                    if (form->Visible())
                        form->pointerReleased(Badge<Application>{}, event.button, event.position, event.clicks);
                    break;
                // A release counts only on the window that saw its press while the reader could see
                // it: a key held down across the hand-over, or the Alt of an Alt+F4 that closed
                // another window, belongs to what was on the screen when it went down. A key stays
                // the first window's until it is released, whatever presses its repeats bring after
                // the focus moved (a window system may forget that the key is down when the focus
                // leaves a window, and report the next repeat as a new press).
                case Kind::keyDown:
                    if (form->Visible()) keysHeld_.try_emplace(event.keyCode, event.window);
                    break;
                case Kind::keyUp: {
                    const auto held = keysHeld_.find(event.keyCode);
                    const bool pressedHere = held != keysHeld_.end() && held->second == event.window;
                    if (held != keysHeld_.end()) keysHeld_.erase(held);
                    if (pressedHere && form->Visible() && form->KeyUp) form->KeyUp();
                    break;
                }
                case Kind::exposed:
                    form->exposed(Badge<Application>{});
                    break;
                case Kind::scaleChanged:
                    form->scaleChanged(Badge<Application>{});
                    break;
                // The window system's close (Alt+F4, the taskbar's or a task manager's close, the window
                // manager's) on the window the reader sees ends the program, as the menu's close
                // button does. A hidden window is not the reader's to close.
                case Kind::closeRequested:
                    if (form->Visible()) end();
                    break;
                default:
                    break;
            }
        });
    }
    flushForms();
}

void Application::dispatchToErrorBox(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    if (event.kind == Kind::quit) {
        // The session is ending under the box; the error still decides the exit status.
        finish(1);
    } else if (event.window == errorBox_->window()) {
        if (errorBox_->handle(event)) {
            errorBox_.reset();
            finish(1);
        }
    } else if (Form* form = formOf(event.window)) {
        // The forms keep their windows painted behind the box but get no input. A press on one of
        // them brings the box back in front, where the window system may have lowered it.
        if (event.kind == Kind::exposed) {
            form->exposed(Badge<Application>{});
            flushForms();
        } else if (event.kind == Kind::mouseDown) {
            errorBox_->raise();
        }
    }
}

void Application::showFirst(const std::function<Form&()>& create) {
    holdingWindows_ = true;
    guarded([&] { create().setVisible(true); });
    // Only what had been posted by now: the window does not wait for anything still to come.
    if (!ended_ && !errorBox_) runPosted(postedCount());
    releaseHeldWindows();
    flushForms();
}

void Application::setWindowVisible(Badge<Form>, WindowHandle window, bool visible) {
    if (!holdingWindows_) {
        windowSystem_.setVisible(window, visible);
        return;
    }
    const auto held = std::find_if(heldWindows_.begin(), heldWindows_.end(),
                                   [window](const HeldWindow& each) { return each.window == window; });
    // A form asks only for a change, so its first one tells what the screen showed before.
    if (held == heldWindows_.end()) {
        heldWindows_.push_back({window, !visible, visible});
    } else {
        held->wanted = visible;
    }
}

void Application::releaseHeldWindows() {
    holdingWindows_ = false;
    const std::vector<HeldWindow> held = std::exchange(heldWindows_, {});
    if (ended_) return;
    for (const HeldWindow& each : held) {
        if (each.wanted != each.before) windowSystem_.setVisible(each.window, each.wanted);
    }
    // An error met meanwhile opened its box before the forms' windows came: it stays in front of them.
    if (errorBox_) errorBox_->raise();
}

std::size_t Application::postedCount() {
    std::lock_guard lock(postedMutex_);
    return posted_.size();
}

void Application::runPosted(std::size_t most) {
    for (; most > 0; --most) {
        std::function<void()> task;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) return;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        guarded(task);
        if (ended_ || errorBox_) return;
    }
}

void Application::post(std::function<void()> task) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    windowSystem_.wake();
}

void Application::bringToFront() {
    frontWanted_ = true;
    windowSystem_.wake();
}

void Application::bringShownWindowToFront() {
    if (errorBox_) {
        windowSystem_.bringToFront(errorBox_->window());
        return;
    }
    for (const auto& [window, form] : windows_) {
        if (form->Visible()) windowSystem_.bringToFront(window);
    }
}

void Application::flushForms() {
    if (ended_) return;
    auto waiting = std::move(needFlush_);
    needFlush_.clear();
    // Drawing can fail too, for want of memory if nothing else; that is reported like any error.
    guarded([&] {
        for (Form* form : waiting) form->flush(Badge<Application>{});
    });
}

void Application::scheduleFlush(Badge<Form>, Form& form) {
    if (std::find(needFlush_.begin(), needFlush_.end(), &form) == needFlush_.end()) needFlush_.push_back(&form);
}

void Application::registerWindow(Badge<Form>, WindowHandle window, Form& form) { windows_[window] = &form; }

void Application::unregisterWindow(Badge<Form>, WindowHandle window) {
    std::erase_if(heldWindows_, [window](const HeldWindow& each) { return each.window == window; });
    if (Form* form = formOf(window)) std::erase(needFlush_, form);
    std::erase_if(keysHeld_, [window](const auto& key) { return key.second == window; });
    windows_.erase(window);
}

Form* Application::formOf(WindowHandle window) const {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second;
}

// A forms runtime on a scaled desktop counts 1440/dpi twips to a pixel, the screen's too. The
// screen is measured at the window's scale, which is the screen's own unless the window would not
// fit the screen at that (see fitting_scale.h).
double Application::screenWidth(const Form& window) const {
    return pixelsToTwips(windowSystem_.screenSize().width, window.scale());
}
double Application::screenHeight(const Form& window) const {
    return pixelsToTwips(windowSystem_.screenSize().height, window.scale());
}
std::string Application::path() const { return systemServices_.programFolder(); }

std::string Application::shownPath(const std::string& path) { return systemServices_.nativePath(path); }

long Application::shell(const std::string& commandLine, int windowStyle) {
    // The forms build their command lines on the application folder, which is one name however
    // many blanks it holds.
    return systemServices_.startProcess(ProcessRequest{commandLine, path(), windowStyle});
}

std::unique_ptr<TextFile> Application::openForInput(const std::string& path) {
    return systemServices_.openTextFile(path);
}

std::optional<std::vector<std::uint8_t>> Application::readFile(const std::string& path, std::size_t limit) {
    return systemServices_.readFile(path, limit);
}

Picture Application::decodePicture(std::span<const std::uint8_t> bytes, PixelSize largest) {
    if (picturePrefetch_) {
        if (std::optional<Picture> ready = picturePrefetch_->take(bytes)) return *ready;
    }
    return decodeByRule({bytes, largest},
                        [this](std::span<const std::uint8_t> data) { return windowSystem_.decodePicture(data); });
}

void Application::preparePicturesAhead(Badge<MediaPlayer>) {
    if (picturePrefetch_) return;
    std::vector<PicturePrefetch::Lister> listers;
    for (const auto& [type, form] : forms_) {
        if (form->Visible()) continue;
        if (PicturePrefetch::Lister list = form->picturesToPrepare(Badge<Application>{}))
            listers.push_back(std::move(list));
    }
    if (listers.empty()) return;
    try {
        picturePrefetch_ = std::make_unique<PicturePrefetch>(
            [&windows = windowSystem_](const PictureRequest& request) {
                return decodeByRule(
                    request, [&windows](std::span<const std::uint8_t> bytes) { return windows.decodePicture(bytes); });
            },
            std::move(listers));
    } catch (const std::system_error&) {
        // No thread to spare: the pictures are decoded when the form first shows, as they always could be.
    }
}

void Application::shellExecute(WindowHandle, const std::string&, const std::string& file, const std::string&,
                               const std::string&, int showCommand) {
    systemServices_.openAddress(file, showCommand);
}

void Application::end() { throw EndRequested{}; }

void Application::finish(int status) {
    ended_ = true;
    exitStatus_ = status;
}

void Application::reportError(std::exception_ptr error) {
    int number = error::internal;
    std::string text = runtimeText(language_, RuntimeMessage::unknownError);
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeError& e) {
        number = e.number();
        text = e.text(language_);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    const std::string title = "discmenu";
    const std::string values[] = {std::to_string(number), text};
    const std::string message = runtimeText(language_, RuntimeMessage::errorBoxMessage, values);
    // The error is written out whether or not a box shows it, so it is never lost.
    systemServices_.logError(title, message);
    if (errorBox_ || showingSystemBox_) return;  // one box at a time; a later error is only logged
    showingSystemBox_ = true;
    const bool shown = windowSystem_.showErrorMessage(title, message);
    showingSystemBox_ = false;
    if (shown) {
        finish(1);
        return;
    }
    try {
        errorBox_ = std::make_unique<ErrorBox>(windowSystem_, *textRenderer_, title, message,
                                               runtimeText(language_, RuntimeMessage::errorBoxOk));
    } catch (...) {
        // No window to show it in: the error output holds it, and the program ends now.
        finish(1);
    }
}

}  // namespace rt
