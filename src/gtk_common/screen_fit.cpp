/*
 * Settles the text scale once per process and keeps it in fitted_scale, which LayoutScale reads.
 * FitToScreen gathers the user's scale, the monitor's work area and the frame size that
 * DialogFrame obtains from the window manager, and leaves the choice to windows::FittingTextScale.
 * The frame is asked for through Xlib functions looked up at run time; without them or an X
 * display that question is skipped. Sizes taken from LayoutScale before FitToScreen has run use
 * the user's full scale and may not match later ones.
 */
#include "screen_fit.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <chrono>

#include "text_scale.h"
#include "toolkit.h"

namespace {

double fitted_scale = 0;  // 0 until FitToScreen

// Xlib's calls, from the library the toolkit has loaded: in the program's
// own list of libraries it would be searched first in every symbol lookup
// of the start-up, for calls made only above the text scale 1.
struct Xlib {
  decltype(&XOpenDisplay) OpenDisplay;
  decltype(&XCloseDisplay) CloseDisplay;
  decltype(&XInternAtom) InternAtom;
  decltype(&XGetWindowProperty) GetWindowProperty;
  decltype(&XFree) Free;
  decltype(&XCreateSimpleWindow) CreateSimpleWindow;
  decltype(&XDestroyWindow) DestroyWindow;
  decltype(&XSelectInput) SelectInput;
  decltype(&XChangeProperty) ChangeProperty;
  decltype(&XSendEvent) SendEvent;
  decltype(&XFlush) Flush;
  decltype(&XPending) Pending;
  decltype(&XNextEvent) NextEvent;
};

// RTLD_DEFAULT searches only what the process has already loaded, so a missing library gives null
// here and is not loaded.
template <typename Function>
bool Find(Function* function, const char* name) {
  *function = reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
  return *function != nullptr;
}

// Null where the toolkit has not loaded Xlib.
const Xlib* LoadedXlib() {
  static Xlib x;
  // Looked up at the first call only. The chain stops at the first missing name and may leave x
  // half filled, so x is handed out only when every name was found.
  static const bool found =
      Find(&x.OpenDisplay, "XOpenDisplay") && Find(&x.CloseDisplay, "XCloseDisplay") &&
      Find(&x.InternAtom, "XInternAtom") && Find(&x.GetWindowProperty, "XGetWindowProperty") &&
      Find(&x.Free, "XFree") && Find(&x.CreateSimpleWindow, "XCreateSimpleWindow") &&
      Find(&x.DestroyWindow, "XDestroyWindow") && Find(&x.SelectInput, "XSelectInput") &&
      Find(&x.ChangeProperty, "XChangeProperty") && Find(&x.SendEvent, "XSendEvent") &&
      Find(&x.Flush, "XFlush") && Find(&x.Pending, "XPending") && Find(&x.NextEvent, "XNextEvent");
  return found ? &x : nullptr;
}

struct Frame {
  int width = 0, height = 0;
};

bool WindowManagerSupports(const Xlib& x, Display* display, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // The length counts 32-bit units, so at most 4096 atoms are looked at. A property that is absent
  // or of another type gives a count of 0, and the answer is no.
  if (x.GetWindowProperty(display, DefaultRootWindow(display),
                          x.InternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                          &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    // Xlib returns items of format 32 as longs, 8 bytes each on 64-bit systems, which is the size
    // of an Atom there.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data != nullptr) x.Free(data);
  return found;
}

// The frame the window manager will put around a dialog, before any window of
// the program is shown: asked for an unmapped dialog window of our own, on a
// connection of our own, so that the toolkit never sees its events.  No frame
// where no window manager answers within a moment.
Frame DialogFrame(const Xlib& x, Display* program_display) {
  Frame frame;
  Display* display = x.OpenDisplay(DisplayString(program_display));
  if (display == nullptr) return frame;
  const Atom request = x.InternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = x.InternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (WindowManagerSupports(x, display, request)) {
    const Window root = DefaultRootWindow(display);
    const Window probe = x.CreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    // Selected before the request goes out, or the property change that answers it could be
    // missed.
    x.SelectInput(display, probe, PropertyChangeMask);
    Atom dialog = x.InternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    x.ChangeProperty(display, probe, x.InternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                     32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = probe;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    x.SendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
    x.Flush(display);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    bool answered = false;
    // Xlib may already have read events into its own queue, where poll cannot see them, so the
    // queue is emptied before each wait. The time left is worked out anew each round: if an
    // unrelated event arrives after 100 ms, the next poll waits at most 150.
    while (!answered) {
      while (!answered && x.Pending(display) > 0) {
        XEvent event;
        x.NextEvent(display, &event);
        answered = event.type == PropertyNotify && event.xproperty.atom == extents;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      // Also keeps a negative timeout from poll, which would then wait without end.
      if (answered || left.count() <= 0) break;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left.count()));
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (answered &&
        x.GetWindowProperty(display, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                            &count, &after, &data) == Success &&
        data != nullptr && count == 4) {
      // Left, right, top, bottom.
      const long* sides = reinterpret_cast<const long*>(data);
      // Sides of 4, 4, 30 and 4 make a frame 8 wide and 34 high.
      frame = {static_cast<int>(sides[0] + sides[1]), static_cast<int>(sides[2] + sides[3])};
    }
    if (data != nullptr) x.Free(data);
    x.DestroyWindow(display, probe);
  }
  x.CloseDisplay(display);
  return frame;
}

}  // namespace

void FitToScreen(const windows::WindowTable& table) {
  // BuildWindow calls this for every window, so a later window keeps the scale of the first.
  if (fitted_scale > 0) return;
  const double wanted = toolkit::UserTextScale();
  if (wanted <= windows::kMinTextScale) {
    fitted_scale = wanted;
    return;
  }
  const windows::Box area = toolkit::MonitorWorkArea();
  windows::ScreenRoom room{area.width, area.height};
  Display* display = toolkit::XDisplayOrNull();
  const Xlib* x = LoadedXlib();
  if (display != nullptr && x != nullptr) {
    const Frame frame = DialogFrame(*x, display);
    room.frame_width = frame.width;
    room.frame_height = frame.height;
  }
  fitted_scale = windows::FittingTextScale(table, wanted, room);
}

double LayoutScale() { return fitted_scale > 0 ? fitted_scale : toolkit::UserTextScale(); }
