#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <clocale>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

// The windows looked at belong to another process and may go away at any moment; a request about
// a window that is gone must fail softly instead of ending the tests.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

struct XFreeDeleter {
    void operator()(void* p) const {
        if (p) XFree(p);
    }
};

std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint32_t>(value * 255 / maximum);
}

// The process group a process is in, from /proc/PID/stat: its third field after the name, which is
// in parentheses and may hold blanks and parentheses itself. 0 when the process is gone.
pid_t processGroupOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0, group = 0;
    fields >> state >> parent >> group;
    return fields ? group : 0;
}

}  // namespace

XDisplay::XDisplay(const char* name) : display_(nullptr) {
    // A server whose last client has just left resets itself and refuses connections meanwhile.
    waitUntil([&] { return (display_ = XOpenDisplay(name)) != nullptr; }, std::chrono::seconds(5));
    if (!display_) {
        throw std::runtime_error(std::string("cannot open the X display ") + (name ? name : "$DISPLAY"));
    }
    XSetErrorHandler(ignoreErrors);
    // A desktop's window manager makes this atom; SDL asks for a borderless window through it only
    // when it exists, and a bare X server has none until someone makes it.
    XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    XSync(display_, False);
}

XDisplay::~XDisplay() { XCloseDisplay(display_); }

Rect XDisplay::screen() const {
    const int number = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, number), DisplayHeight(display_, number)};
}

std::optional<std::string> XDisplay::textProperty(WindowId window, const char* name, const char* type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display_, name, False);
    const Atom wanted = XInternAtom(display_, type, False);
    if (XGetWindowProperty(display_, window, property, 0, 1024, False, wanted, &actualType, &format, &count, &remaining,
                           &data) != Success) {
        return std::nullopt;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    if (actualType != wanted || format != 8 || !data) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), count);
}

std::optional<XDisplay::StoredText> XDisplay::storedText(WindowId window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    if (type == None || format != 8 || !data) return std::nullopt;
    std::unique_ptr<char, XFreeDeleter> typeName(XGetAtomName(display_, type));
    return StoredText{typeName ? typeName.get() : "", std::string(reinterpret_cast<const char*>(data), count)};
}

std::optional<std::string> XDisplay::nameAsXlibReadsIt(WindowId window, const char* locale) {
    XTextProperty name{};
    if (!XGetWMName(display_, window, &name)) return std::nullopt;
    std::unique_ptr<unsigned char, XFreeDeleter> owned(name.value);
    // Only for the conversion: the tests' own texts are bytes, whatever the locale.
    const std::string before = setlocale(LC_CTYPE, nullptr);
    std::optional<std::string> text;
    char** list = nullptr;
    int count = 0;
    if (setlocale(LC_CTYPE, locale) && XSupportsLocale() &&
        Xutf8TextPropertyToTextList(display_, &name, &list, &count) == Success && count == 1) {
        text = list[0];
    }
    if (list) XFreeStringList(list);
    setlocale(LC_CTYPE, before.c_str());
    return text;
}

std::string XDisplay::title(WindowId window) {
    if (auto name = textProperty(window, "_NET_WM_NAME", "UTF8_STRING")) return *name;
    char* name = nullptr;
    if (XFetchName(display_, window, &name) && name) {
        std::string text = name;
        XFree(name);
        return text;
    }
    return {};
}

std::vector<WindowId> XDisplay::windowsTitled(const std::string& wanted, pid_t pid) {
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    std::vector<WindowId> found;
    std::vector<Window> pending{DefaultRootWindow(display_)};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
            pending.insert(pending.end(), children, children + count);
            if (children) XFree(children);
        }
        if (title(window) != wanted) continue;
        if (pid != 0) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, remaining = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &remaining, &data) == Success) {
                std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
                if (data && format == 32 && items == 1) {
                    const auto named = static_cast<pid_t>(*reinterpret_cast<long*>(data));
                    if (named != pid && processGroupOf(named) != pid) continue;
                }
            }
        }
        found.push_back(window);
    }
    return found;
}

std::optional<Geometry> XDisplay::geometry(WindowId window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return Geometry{{x, y, attributes.width, attributes.height}, attributes.border_width};
}

bool XDisplay::viewable(WindowId window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

bool XDisplay::inFront(WindowId window) {
    const Window rootWindow = DefaultRootWindow(display_);
    // The window's own top-level window: the one whose parent is the root, its frame where a window
    // manager gave it one.
    Window topLevel = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, topLevel, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == rootWindow || parent == 0) break;
        topLevel = parent;
    }
    const std::optional<Geometry> own = geometry(topLevel);
    if (!own) return false;
    const auto overlaps = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, rootWindow, &root, &parent, &children, &count)) return false;
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    // Listed from the bottom of the stack to its top.
    for (unsigned int i = count; i-- > 0;) {
        if (children[i] == topLevel) return true;
        if (!viewable(children[i])) continue;
        const std::optional<Geometry> other = geometry(children[i]);
        if (other && overlaps(other->area, own->area)) return false;
    }
    return false;
}

WindowId XDisplay::showCover(const Rect& area) {
    const int screenNumber = DefaultScreen(display_);
    const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), area.x, area.y,
                                             static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0,
                                             BlackPixel(display_, screenNumber), WhitePixel(display_, screenNumber));
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

void XDisplay::raise(WindowId window) {
    XRaiseWindow(display_, window);
    XSync(display_, False);
}

void XDisplay::destroy(WindowId window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

bool XDisplay::asksForNoDecorations(WindowId window) {
    const Atom hints = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &items, &remaining,
                           &data) != Success) {
        return false;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    if (!data || format != 32 || items < 3) return false;
    // flags, functions, decorations, ...: bit 1 of the flags says the decorations field counts.
    const long* fields = reinterpret_cast<const long*>(data);
    constexpr long decorationsGiven = 1L << 1;
    return (fields[0] & decorationsGiven) != 0 && fields[2] == 0;
}

std::optional<Image> XDisplay::capture(WindowId window) {
    const std::optional<Geometry> place = geometry(window);
    if (!place) return std::nullopt;
    return capture(window, {0, 0, place->area.width, place->area.height});
}

std::optional<Image> XDisplay::capture(WindowId window, const Rect& area) {
    XImage* grabbed = XGetImage(display_, window, area.x, area.y, static_cast<unsigned>(area.width),
                                static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!grabbed) return std::nullopt;
    Image image(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(grabbed, x, y);
            image.at(x, y) = channel(pixel, grabbed->red_mask) << 16 | channel(pixel, grabbed->green_mask) << 8 |
                             channel(pixel, grabbed->blue_mask);
        }
    }
    XDestroyImage(grabbed);
    return image;
}

Point XDisplay::pointer() {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void XDisplay::focus(WindowId window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void XDisplay::pressKey(const std::string& keysymName) {
    setKeyDown(keysymName, true);
    setKeyDown(keysymName, false);
}

void XDisplay::setKeyDown(const std::string& keysymName, bool down) {
    const KeySym keysym = XStringToKeysym(keysymName.c_str());
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
    if (code == 0) throw std::runtime_error("no key for " + keysymName);
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
}

void XDisplay::askToClose(WindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

}  // namespace e2e
