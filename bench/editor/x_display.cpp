/*
 * Owns one X connection and turns its traffic into three answers: which window a process mapped,
 * what a window's pixels look like, and when the watched window was drawn into. Opening also
 * installs an error handler for the whole process, and a static remembers which connection is ours
 * so that the handler can tell whose error it got. Map and damage events share one queue, and each
 * reader drops the events it does not want. So the window is found first, then watched, and only
 * then are keys sent and drawings awaited.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <poll.h>
#include <utility>

namespace editor_bench {

namespace {

using ErrorHandler = int (*)(Display *, XErrorEvent *);

// The handler that was there before ours: GTK's, for its own connection.
ErrorHandler &previous_handler() {
    static ErrorHandler previous = nullptr;
    return previous;
}

Display *&own_display() {
    static Display *display = nullptr;
    return display;
}

// A window can unmap or go away between two requests: on our connection such
// errors end the one request, not the benchmark.
int ignore_own_errors(Display *display, XErrorEvent *error) {
    // Returning ends only the failed request. Errors of other connections go on to the handler
    // that was installed before.
    if (display == own_display() || !previous_handler())
        return 0;
    return previous_handler()(display, error);
}

} // namespace

std::optional<XDisplay> XDisplay::open() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    int event = 0, error = 0, major = 0, minor = 0;
    int damage_event = 0, damage_error = 0;
    // The server assigns the extension's event numbers at run time, so the DAMAGE base is kept and
    // added to XDamageNotify when events are compared.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor) ||
        !XDamageQueryExtension(display, &damage_event, &damage_error)) {
        XCloseDisplay(display);
        return std::nullopt;
    }
    own_display() = display;
    // A second open gets our own handler back as the previous one. Storing it would make the
    // handler call itself without end.
    if (ErrorHandler previous = XSetErrorHandler(ignore_own_errors); previous != ignore_own_errors)
        previous_handler() = previous;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // The round trip ensures that the server has the selection before open returns, so a program
    // started afterwards cannot map its window unnoticed.
    XSync(display, False);
    return XDisplay(display, damage_event);
}

// The source is left with a null display, so its destructor closes nothing. The static holds the
// Display pointer and not this object's address, so a move need not touch it.
XDisplay::XDisplay(XDisplay &&other) noexcept
    : display_(std::exchange(other.display_, nullptr)), damage_event_(other.damage_event_),
      damage_(std::exchange(other.damage_, 0)) {}

XDisplay::~XDisplay() {
    if (!display_)
        return;
    // A later open may have put its own connection here, and that one must stay.
    if (own_display() == display_)
        own_display() = nullptr;
    XCloseDisplay(display_);
}

std::string property_text(Display *display, XWindow window, const char *name) {
    Atom atom = XInternAtom(display, name, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string text;
    // The length is in 32-bit units, so at most 16,384 bytes are read and longer text is cut
    // there.
    if (XGetWindowProperty(display, window, atom, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items over as an array of longs, also where a long has 64 bits, hence
        // the cast to unsigned long.
        if (format == 8)
            text.assign(reinterpret_cast<char *>(data), count);
        else if (format == 32 && count == 1)
            text = std::to_string(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return text;
}

std::string XDisplay::property(XWindow window, const char *name) const {
    return property_text(display_, window, name);
}

std::optional<XDisplay::Mapped> XDisplay::wait_for_window(pid_t pid, Clock::time_point deadline) {
    const std::string wanted = std::to_string(pid);
    while (Clock::now() < deadline) {
        // XNextEvent would block past the deadline on an empty queue. The short poll bounds each
        // sleep to 5 ms before the clock is looked at again.
        if (!XPending(display_)) {
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&fd, 1, 5);
            continue;
        }
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(display_) &&
            property(e.xmap.window, "_NET_WM_PID") == wanted)
            return Mapped{e.xmap.window, Clock::now()};
    }
    return std::nullopt;
}

std::optional<GrayImage> XDisplay::grab(XWindow window) const {
    XWindowAttributes attributes;
    // Reading pixels of an unmapped window is an X error, so the state is checked first. The
    // window can still go away afterwards, and then XGetImage returns null.
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    return grab(window, 0, 0, attributes.width, attributes.height);
}

std::optional<GrayImage> XDisplay::grab(XWindow window, int x, int y, int width, int height) const {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    XImage *image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    GrayImage gray{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    // With this layout a pixel is one 32-bit word and can be read straight from the row, which
    // spares a call to XGetPixel for each pixel.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                        image->green_mask == 0xff00 && image->blue_mask == 0xff;
    for (int row = 0; row < height; ++row) {
        // Rows may be padded, so the step is bytes_per_line and not four times the width.
        const auto *line = reinterpret_cast<const std::uint32_t *>(image->data + row * image->bytes_per_line);
        for (int column = 0; column < width; ++column) {
            const unsigned long p = direct ? line[column] : XGetPixel(image, column, row);
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1000, so white stays 255 and the result fits a byte; pure red
            // gives 255 * 299 / 1000 = 76.
            gray.pixels[static_cast<std::size_t>(row) * width + column] =
                static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
        }
    }
    XDestroyImage(image);
    return gray;
}

void XDisplay::watch(XWindow window) {
    // A window that went away took its Damage along; destroying it again is an error ignored.
    if (damage_)
        XDamageDestroy(display_, damage_);
    // One event each time the damage goes from none to some; taking it away re-arms it.
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XSync(display_, False);
    forget_drawn();
}

bool XDisplay::next_event_drawn() {
    XEvent e;
    XNextEvent(display_, &e);
    if (e.type != damage_event_ + XDamageNotify)
        return false;
    const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(e);
    // Events of a Damage watched earlier can still be in the queue.
    if (notify.damage != damage_)
        return false;
    XDamageSubtract(display_, damage_, None, None);
    XFlush(display_);
    return true;
}

// Queued events are taken through next_event_drawn and not merely discarded: damage that is never
// subtracted stays non-empty and would report no further drawing.
void XDisplay::forget_drawn() {
    XSync(display_, False);
    while (XPending(display_))
        next_event_drawn();
}

std::optional<Clock::time_point> XDisplay::wait_drawn(Clock::time_point deadline) {
    for (;;) {
        // The queue is emptied before the clock is read, so a drawing already received is returned
        // even when the deadline has passed. It also has to be empty before ppoll, which cannot
        // see events Xlib has already read from the socket.
        while (XPending(display_))
            if (next_event_drawn())
                return Clock::now();
        const auto now = Clock::now();
        if (now >= deadline)
            return std::nullopt;
        // tv_nsec must stay below one billion, so one sleep lasts at most 999,999 us. With 2.5 s
        // left the loop simply sleeps three times.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
        // poll's whole milliseconds would round a short wait up to one.
        const timespec wait{0, static_cast<long>(std::min<long long>(left, 999999) * 1000)};
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::ppoll(&fd, 1, &wait, nullptr);
    }
}

void XDisplay::focus(XWindow window) const {
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

// Only the key itself is sent, with no modifiers: for a symbol that needs Shift the caller presses
// Shift as well. Each press needs its own release.
void XDisplay::key(const char *name, bool press) const {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(name)), press ? True : False,
                      CurrentTime);
    XFlush(display_);
}

void XDisplay::key(char letter, bool press) const {
    // Holds for 'a' to 'z' only, whose keysyms are consecutive: 'c' gives XK_a + 2.
    const KeySym sym = XK_a + (letter - 'a');
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), press ? True : False, CurrentTime);
    XFlush(display_);
}

} // namespace editor_bench
