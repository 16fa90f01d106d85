#include "bench/screen_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/process_probe.h"

namespace bench {

namespace {

// Windows come and go under our feet while we look at them; an error about one that has just gone
// is expected and not worth stopping for.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

bool canConnect(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace

VirtualScreen::VirtualScreen() {
    if (const char* given = std::getenv("DISPLAY"); given && *given) {
        name_ = given;
        return;
    }
    // The server picks a free number itself and writes it once it accepts connections: a number
    // chosen here from the lock files it sees could be taken by another run in the meantime.
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        std::perror("cannot make a pipe for Xvfb");
        return;
    }
    fcntl(numberPipe[0], F_SETFD, FD_CLOEXEC);
    const pid_t server =
        spawn({"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
              "/dev/null");
    close(numberPipe[1]);
    if (server < 0) {
        std::perror("cannot start Xvfb");
        close(numberPipe[0]);
        return;
    }
    std::string number;
    pollfd ready{numberPipe[0], POLLIN, 0};
    while (poll(&ready, 1, 10000) == 1) {
        char c = 0;
        if (read(numberPipe[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(numberPipe[0]);
    const std::string name = ":" + number;
    if (number.empty() || !canConnect(name)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        if (!reap(server)) killAndReap(server);
        return;
    }
    server_ = server;
    name_ = name;
    setenv("DISPLAY", name.c_str(), 1);
}

VirtualScreen::~VirtualScreen() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    if (!waitFor(server_, 5)) killAndReap(server_);
    unsetenv("DISPLAY");
}

ScreenProbe::ScreenProbe(const std::string& displayName) {
    XSetErrorHandler(ignoreXError);
    display_ = XOpenDisplay(displayName.c_str());
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    root_ = RootWindow(display_, screen);
    width_ = DisplayWidth(display_, screen);
    height_ = DisplayHeight(display_, screen);
    netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);

    // Shared memory spares copying every grab through the socket, which keeps the probe's own
    // load on the server small while it polls.
    if (XShmQueryExtension(display_)) {
        shmImage_ = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                    nullptr, &shm_, width_, height_);
        if (shmImage_) {
            shm_.shmid =
                shmget(IPC_PRIVATE, static_cast<std::size_t>(shmImage_->bytes_per_line) * height_, IPC_CREAT | 0600);
            shm_.shmaddr =
                shm_.shmid >= 0 ? static_cast<char*>(shmat(shm_.shmid, nullptr, 0)) : reinterpret_cast<char*>(-1);
            shm_.readOnly = False;
            if (shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &shm_)) {
                shmImage_->data = shm_.shmaddr;
                XSync(display_, False);
                // Marked for removal now, so the segment goes with us however we end.
                shmctl(shm_.shmid, IPC_RMID, nullptr);
            } else {
                if (shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
                if (shm_.shmid >= 0) shmctl(shm_.shmid, IPC_RMID, nullptr);
                XDestroyImage(shmImage_);
                shmImage_ = nullptr;
            }
        }
    }
}

ScreenProbe::~ScreenProbe() {
    if (!display_) return;
    if (plainImage_) XDestroyImage(plainImage_);
    if (shmImage_) {
        XShmDetach(display_, &shm_);
        shmImage_->data = nullptr;
        XDestroyImage(shmImage_);
        shmdt(shm_.shmaddr);
    }
    XCloseDisplay(display_);
}

void ScreenProbe::watchTopLevel() {
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
}

std::optional<XEvent> ScreenProbe::nextEvent() {
    if (XPending(display_) == 0) return std::nullopt;
    XEvent event;
    XNextEvent(display_, &event);
    return event;
}

std::optional<WindowInfo> ScreenProbe::describe(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
    WindowInfo info;
    info.id = window;
    info.viewable = attributes.map_state == IsViewable;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
    info.bounds = {x, y, attributes.width, attributes.height};

    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, netWmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (count == 1 && format == 32) info.pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    data = nullptr;
    if (XGetWindowProperty(display_, window, netWmName_, 0, 1024, False, utf8_, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        info.title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    } else {
        char* name = nullptr;
        if (XFetchName(display_, window, &name) && name) {
            info.title = name;
            XFree(name);
        }
    }
    return info;
}

std::optional<WindowInfo> ScreenProbe::findWindow(pid_t pid, const std::string& title) {
    auto children = [this](Window parent) {
        Window rootReturn, parentReturn;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display_, parent, &rootReturn, &parentReturn, &list, &count)) result.assign(list, list + count);
        if (list) XFree(list);
        return result;
    };
    auto matches = [&](Window window) -> std::optional<WindowInfo> {
        auto info = describe(window);
        if (info && info->viewable && info->pid == pid && (title.empty() || info->title == title)) return info;
        return std::nullopt;
    };
    const std::vector<Window> topLevel = children(root_);
    for (Window window : topLevel) {
        if (auto info = matches(window)) return info;
    }
    for (Window frame : topLevel) {
        for (Window window : children(frame)) {
            if (auto info = matches(window)) return info;
        }
    }
    return std::nullopt;
}

bool ScreenProbe::grab(Rect rect, Pixels& out) {
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, width_), y1 = std::min(rect.y + rect.height, height_);
    if (x1 <= x0 || y1 <= y0) return false;
    const int w = x1 - x0, h = y1 - y0;
    if (shmImage_ && shmImage_->bits_per_pixel == 32) {
        // The segment holds the whole screen; a smaller grab is laid out packed at its own width.
        shmImage_->width = w;
        shmImage_->height = h;
        shmImage_->bytes_per_line = w * 4;
        if (!XShmGetImage(display_, root_, shmImage_, x0, y0, AllPlanes)) return false;
        out = {reinterpret_cast<const std::uint32_t*>(shmImage_->data), w, h, w, {x0, y0, w, h}};
        return true;
    }
    if (plainImage_) XDestroyImage(plainImage_);
    plainImage_ =
        XGetImage(display_, root_, x0, y0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!plainImage_ || plainImage_->bits_per_pixel != 32) return false;
    out = {reinterpret_cast<const std::uint32_t*>(plainImage_->data),
           w,
           h,
           plainImage_->bytes_per_line / 4,
           {x0, y0, w, h}};
    return true;
}

bool anyNotBlack(const ScreenProbe::Pixels& pixels) {
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.data + static_cast<std::size_t>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) {
            if (notBlack(row[x])) return true;
        }
    }
    return false;
}

double notBlackFraction(const ScreenProbe::Pixels& pixels, const Rect& exclude, int step) {
    step = std::max(step, 1);
    long counted = 0, lit = 0;
    // The excluded columns in grab coordinates, for the rows it covers.
    const int skipFrom = exclude.x - pixels.where.x, skipTo = exclude.x + exclude.width - pixels.where.x;
    for (int y = 0; y < pixels.height; y += step) {
        const bool rowExcluded =
            exclude.width > 0 && pixels.where.y + y >= exclude.y && pixels.where.y + y < exclude.y + exclude.height;
        const std::uint32_t* row = pixels.data + static_cast<std::size_t>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; x += step) {
            if (rowExcluded && x >= skipFrom && x < skipTo) continue;
            ++counted;
            lit += notBlack(row[x]) ? 1 : 0;
        }
    }
    return counted ? static_cast<double>(lit) / static_cast<double>(counted) : 0.0;
}

std::uint64_t contentHash(const ScreenProbe::Pixels& pixels) {
    // Four independent lanes keep the multiplications from waiting on each other; the probe has
    // to read a whole video picture every poll.
    std::uint64_t lanes[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full,
                              0x165667b19e3779f9ull};
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.data + static_cast<std::size_t>(y) * pixels.stride;
        int x = 0;
        for (; x + 4 <= pixels.width; x += 4) {
            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = (lanes[lane] ^ (row[x + lane] & 0xffffffu)) * 1099511628211ull;
        }
        for (; x < pixels.width; ++x) lanes[0] = (lanes[0] ^ (row[x] & 0xffffffu)) * 1099511628211ull;
    }
    return lanes[0] ^ (lanes[1] * 31) ^ (lanes[2] * 961) ^ (lanes[3] * 29791);
}
}  // namespace bench
