/*
 * Finds and inspects windows on an X display, sends them mouse and key input, and counts bells on
 * a separate connection. Queries ask the server afresh each time, and since the constructor
 * installs an error handler that ignores errors, a window that has vanished mostly yields an empty
 * or false result. Input calls return once the server has processed them, which does not mean that
 * the program has reacted. Ping and SyncWithWindowManager close that gap: each sends a message and
 * reads events in WaitForEvent until the answer arrives. That loop also serves clipboard requests,
 * so offered text can be delivered only while one of those two is waiting.
 */
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// Windows come and go while a test looks at them; a request about a window
// that has just gone is not a failure of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// One window property as read from the server. At most one of the two vectors is filled, chosen by
// format; a property that is not set leaves format 0 and both vectors empty, which callers use as
// their test for absence.
struct PropertyData {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  std::vector<unsigned char> bytes;  // 8-bit items
  std::vector<long> longs;           // 32-bit items, as Xlib hands them out
};

PropertyData ReadProperty(Display* display, Window window, Atom property) {
  PropertyData data;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  // The length is counted in 32-bit units, so one call fetches at most 65536 * 4 = 262144 bytes.
  // AnyPropertyType accepts whatever type the property has, and leaves it to the caller to check
  // the format.
  if (XGetWindowProperty(display, window, property, 0, 65536, False, AnyPropertyType, &data.type,
                         &data.format, &data.count, &remaining, &value) != Success) {
    return {};
  }
  if (value != nullptr) {
    if (data.format == 8) {
      data.bytes.assign(value, value + data.count);
    } else if (data.format == 32) {
      // Xlib stores each 32-bit item in a long, even where long has 64 bits, so the buffer has to
      // be stepped through as longs and not as 32-bit integers.
      const long* items = reinterpret_cast<const long*>(value);
      data.longs.assign(items, items + data.count);
    }
    XFree(value);
  }
  return data;
}

// Letters and digits are their own keysym names, so "a" or "7" can be looked up directly.
// Punctuation has word names, so the four marks handled above the lookup need their own cases;
// another mark such as '/' finds no keysym and throws.
KeySym KeySymOf(char c) {
  if (c == ' ') return XK_space;
  if (c == '-') return XK_minus;
  if (c == '+') return XK_plus;
  if (c == '.') return XK_period;
  const char name[2] = {c, '\0'};
  const KeySym key = XStringToKeysym(name);
  if (key == NoSymbol) throw std::runtime_error(std::string("no key for '") + c + "'");
  return key;
}

}  // namespace

// Size first, then position: x 10, y 20, width 300, height 200 gives "300x200+10+20". A negative
// position keeps its own sign after the plus, as in "+-5".
std::string Describe(const Rect& rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
         std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

XSession::XSession(const std::string& display_name) {
  const char* name = display_name.empty() ? std::getenv("DISPLAY") : display_name.c_str();
  if (name == nullptr || *name == '\0') {
    throw std::runtime_error(
        "DISPLAY is not set: these tests drive the program under an X server with a window "
        "manager (scripts/test.sh starts one)");
  }
  display_ = XOpenDisplay(name);
  if (display_ == nullptr) throw std::runtime_error(std::string("cannot open display ") + name);
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    // The destructor does not run for an object whose constructor throws, so the connection has to
    // be closed here.
    XCloseDisplay(display_);
    throw std::runtime_error("the X server has no XTest extension");
  }
  // The handler applies to the whole process, not just to this connection. Without it Xlib's
  // default handler would end the test process at the first request about a vanished window.
  XSetErrorHandler(IgnoreXError);
  root_ = DefaultRootWindow(display_);
  // Answers to pings are sent to the root window for whoever listens there.
  XSelectInput(display_, root_, SubstructureNotifyMask);
  // Never mapped, so it does not show on the screen. It owns the clipboard in OfferClipboard, and
  // its property changes carry the window manager's answer in SyncWithWindowManager, which is why
  // they are selected here.
  probe_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display_, probe_, PropertyChangeMask);
}

XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

Rect XSession::ScreenRect() const {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

Atom XSession::AtomNamed(const char* name) { return XInternAtom(display_, name, False); }

// Depth first, each window before its own children. A window that disappears during the walk
// simply contributes no children.
void XSession::CollectWindows(Window window, std::vector<Window>& into) {
  for (Window child : Children(window)) {
    into.push_back(child);
    CollectWindows(child, into);
  }
}

// Searches the whole tree, because a window manager usually moves a program's top-level into a
// frame, where it is no longer a direct child of the root.
std::vector<Window> XSession::VisibleWindowsOf(pid_t pid) {
  std::vector<Window> all;
  CollectWindows(root_, all);
  const Atom pid_atom = AtomNamed("_NET_WM_PID");
  std::vector<Window> found;
  for (Window window : all) {
    const PropertyData data = ReadProperty(display_, window, pid_atom);
    if (data.longs.size() == 1 && data.longs[0] == pid && Viewable(window)) {
      found.push_back(window);
    }
  }
  return found;
}

std::string XSession::Title(Window window) {
  PropertyData data = ReadProperty(display_, window, AtomNamed("_NET_WM_NAME"));
  // Format is 0 when _NET_WM_NAME is missing, so the older WM_NAME is read instead. With neither
  // set the title is empty.
  if (data.format != 8) data = ReadProperty(display_, window, XA_WM_NAME);
  return std::string(data.bytes.begin(), data.bytes.end());
}

std::vector<std::string> XSession::AtomNames(Window window, const char* property) {
  std::vector<std::string> names;
  for (long atom : ReadProperty(display_, window, AtomNamed(property)).longs) {
    char* name = XGetAtomName(display_, static_cast<Atom>(atom));
    if (name != nullptr) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

std::vector<long> XSession::Cardinals(Window window, const char* property) {
  return ReadProperty(display_, window, AtomNamed(property)).longs;
}

std::optional<Window> XSession::TransientFor(Window window) {
  Window owner = None;
  if (XGetTransientForHint(display_, window, &owner) && owner != None) return owner;
  return std::nullopt;
}

std::optional<FrameExtents> XSession::FrameExtentsOf(Window window) {
  const std::vector<long> values = Cardinals(window, "_NET_FRAME_EXTENTS");
  if (values.size() != 4) return std::nullopt;
  // The property lists left, right, top, bottom, the same order as the struct's fields.
  return FrameExtents{values[0], values[1], values[2], values[3]};
}

XSizeHints XSession::NormalHints(Window window) {
  XSizeHints hints{};
  long supplied = 0;
  // Cleared flags tell the caller that no hint is set, so the sizes in the struct must not be
  // relied on without checking the flags first.
  if (!XGetWMNormalHints(display_, window, &hints, &supplied)) hints.flags = 0;
  return hints;
}

bool XSession::Viewable(Window window) {
  XWindowAttributes attributes;
  // IsViewable requires every ancestor to be mapped too, so a mapped window inside a hidden frame
  // does not count.
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

bool XSession::Draws(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) && attributes.c_class == InputOutput;
}

bool XSession::Exists(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) != 0;
}

bool XSession::OverrideRedirect(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) && attributes.override_redirect;
}

Rect XSession::Geometry(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  return {attributes.x, attributes.y, attributes.width, attributes.height};
}

Rect XSession::ScreenGeometry(Window window) {
  Rect rect = Geometry(window);
  Window child;
  int x = 0, y = 0;
  // Geometry gives a position relative to the parent, which may be a frame. Translating the
  // window's own origin to the root gives the screen position whatever the nesting.
  XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
  rect.x = x;
  rect.y = y;
  return rect;
}

std::vector<Window> XSession::Children(Window window) {
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display_, window, &root_return, &parent, &children, &count)) {
    result.assign(children, children + count);
    if (children != nullptr) XFree(children);
  }
  return result;
}

Window XSession::TopLevelAt(Point where) {
  Window child = None;
  int x = 0, y = 0;
  // Source and destination are both the root, so the coordinates do not change; the call is made
  // for the child it reports, which stays None over the bare root.
  XTranslateCoordinates(display_, root_, root_, where.x, where.y, &x, &y, &child);
  return child;
}

// Climbs parent by parent until the next one up is the root. Returns None if a window on the way
// has gone.
Window XSession::TopLevelOf(Window window) {
  for (;;) {
    Window root_return, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &root_return, &parent, &children, &count)) return None;
    if (children != nullptr) XFree(children);
    if (parent == root_ || parent == None) return window;
    window = parent;
  }
}

bool XSession::HasFocus(Window window) {
  Window focus = None;
  int revert;
  XGetInputFocus(display_, &focus, &revert);
  // The toolkit keeps the focus on a small window of its own inside the
  // top-level; climb from it.
  while (focus != None && focus != PointerRoot) {
    if (focus == window) return true;
    Window root_return, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, focus, &root_return, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    // The focus chain has reached a top-level without meeting the window, so the focus lies
    // elsewhere.
    if (parent == root_) return false;
    focus = parent;
  }
  return false;
}

void XSession::Click(Point where) {
  // The pointer arrives first, so that the widget sees it enter before the
  // press, as it would from a real mouse.
  XTestFakeMotionEvent(display_, -1, where.x, where.y, CurrentTime);
  Sync();
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  Sync();
}

KeyCode XSession::KeyCodeOf(KeySym key) {
  const KeyCode code = XKeysymToKeycode(display_, key);
  if (code == 0) throw std::runtime_error("the keyboard map has no key for a key symbol");
  return code;
}

void XSession::SendKey(KeySym key, bool down) {
  XTestFakeKeyEvent(display_, KeyCodeOf(key), down ? True : False, CurrentTime);
}

void XSession::PressKeys(std::initializer_list<KeySym> keys) {
  for (KeySym key : keys) SendKey(key, true);
  // Releasing in reverse keeps modifiers held around the main key: Control, A goes down as
  // Control, A and comes up as A, Control.
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) SendKey(*key, false);
  Sync();
}

void XSession::Type(const std::string& text) {
  for (char c : text) {
    const KeySym key = KeySymOf(c);
    const KeyCode code = KeyCodeOf(key);
    // Level 0 is what the key gives without Shift. On a US layout 'A' shares a key whose level 0
    // is 'a', so they differ and Shift is held; for 'a' they match and it is not.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != key;
    if (shifted) SendKey(XK_Shift_L, true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) SendKey(XK_Shift_L, false);
  }
  Sync();
}

void XSession::OfferClipboard(const std::string& text) {
  // The text is stored before ownership is claimed, so it is in place for the first request.
  clipboard_text_ = text;
  XSetSelectionOwner(display_, AtomNamed("CLIPBOARD"), probe_, CurrentTime);
  Sync();
}

// Handles one request for the clipboard: the data goes into a property on the requestor's window,
// then a SelectionNotify event reports it. A property of None in that event tells the requestor
// that the target was refused.
void XSession::AnswerSelectionRequest(const XSelectionRequestEvent& request) {
  const Atom targets = AtomNamed("TARGETS");
  const Atom utf8 = AtomNamed("UTF8_STRING");
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = request.property;
  if (request.target == targets) {
    // Format 32 data is passed to Xlib as longs, and Atom is an unsigned long, so the array can be
    // handed over as it is.
    const Atom offered[] = {targets, utf8, XA_STRING};
    XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 3);
  } else if (request.target == utf8 || request.target == XA_STRING) {
    XChangeProperty(display_, request.requestor, request.property, request.target, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(clipboard_text_.data()),
                    static_cast<int>(clipboard_text_.size()));
    // Only requests for the text count; asking for the list of targets does not.
    ++clipboard_requests_;
  } else {
    reply.xselection.property = None;
  }
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

// Row by row from the top left, width * height values in all. Empty when the server refuses the
// image, for instance because the window is not viewable.
std::vector<unsigned long> XSession::Pixels(Window window, const Rect& area) {
  std::vector<unsigned long> pixels;
  XImage* image =
      XGetImage(display_, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) pixels.push_back(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return pixels;
}

std::vector<unsigned long> XSession::SteadyPixels(Window window, const Rect& area) {
  std::vector<unsigned long> last = Pixels(window, area);
  int unchanged = 0;
  for (int attempt = 0; attempt < 60 && unchanged < 4; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::vector<unsigned long> now = Pixels(window, area);
    // Each sample is compared with the one before, and a change restarts the count: if the third
    // differs, the seventh is the earliest that can end the loop. When the attempts run out, the
    // latest sample is returned although it may still be changing.
    unchanged = now == last ? unchanged + 1 : 0;
    last = std::move(now);
  }
  return last;
}

void XSession::MovePointerAway() {
  XTestFakeMotionEvent(display_, -1, 0, 0, CurrentTime);
  Sync();
}

void XSession::RequestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomNamed("_NET_CLOSE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // the request comes from a pager, that is, from the user
  // Requests to the window manager go to the root window with these two masks; the window to close
  // is named inside the event.
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  Sync();
}

bool XSession::Ping(Window client, std::chrono::milliseconds timeout) {
  const Atom protocols = AtomNamed("WM_PROTOCOLS");
  const Atom ping = AtomNamed("_NET_WM_PING");
  // The timestamp field tells our pings from the window manager's.
  const long token = 0x2e2e0000 + ++ping_serial_;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = client;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = token;
  event.xclient.data.l[2] = static_cast<long>(client);
  XSendEvent(display_, client, False, NoEventMask, &event);
  XFlush(display_);

  // The toolkit returns the message to the root window with its window field changed, so the match
  // uses the ping atom and the token. Since the token grows with each call, a late answer to a
  // ping that timed out is not taken for this one.
  return WaitForEvent(timeout, [&](const XEvent& answer) {
    return answer.type == ClientMessage && answer.xclient.message_type == protocols &&
           static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == token;
  });
}

bool XSession::SyncWithWindowManager(std::chrono::milliseconds timeout) {
  // Asked for the frame extents of a window that it does not manage, the
  // window manager answers by setting the property on it.
  const Atom extents = AtomNamed("_NET_FRAME_EXTENTS");
  XDeleteProperty(display_, probe_, extents);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = probe_;
  event.xclient.message_type = AtomNamed("_NET_REQUEST_FRAME_EXTENTS");
  event.xclient.format = 32;
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);

  // Deleting the property also raises a PropertyNotify on the probe window, so only a new value
  // counts as the answer.
  return WaitForEvent(timeout, [&](const XEvent& answer) {
    return answer.type == PropertyNotify && answer.xproperty.window == probe_ &&
           answer.xproperty.atom == extents && answer.xproperty.state == PropertyNewValue;
  });
}

// Events that are not wanted are dropped, apart from answering selection requests. The deadline is
// checked only once the queue is empty, so even a zero timeout looks at what is already there.
// Polling is used because XNextEvent would block past the deadline.
bool XSession::WaitForEvent(std::chrono::milliseconds timeout,
                            const std::function<bool(const XEvent&)>& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) AnswerSelectionRequest(event.xselectionrequest);
      if (wanted(event)) return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void XSession::Sync() { XSync(display_, False); }

// Events are queued per connection, so with its own the listener loses no bells to the XSession
// loop that discards unwanted events.
BellListener::BellListener(const std::string& display_name) {
  const char* name = display_name.empty() ? std::getenv("DISPLAY") : display_name.c_str();
  if (name == nullptr || *name == '\0') throw std::runtime_error("DISPLAY is not set");
  int major = XkbMajorVersion, minor = XkbMinorVersion, error = 0;
  display_ = XkbOpenDisplay(name, &xkb_event_, &error, &major, &minor, &error);
  if (display_ == nullptr) throw std::runtime_error(std::string("no XKB on display ") + name);
  // The first mask says which event bits to change, the second what to set them to. The XSync
  // after it puts the selection in force before the constructor returns, so a bell rung right
  // afterwards is counted.
  XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display_, False);
}

BellListener::~BellListener() { XCloseDisplay(display_); }

int BellListener::TakeCount() {
  // The server sends the events of every request it has handled before the
  // answer to this one.
  XSync(display_, False);
  int bells = 0;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    // All XKB events share one type number, which the server assigns and XkbOpenDisplay reported;
    // the kind of event is in xkb_type.
    if (event.type == xkb_event_ &&
        reinterpret_cast<const XkbEvent&>(event).any.xkb_type == XkbBellNotify) {
      ++bells;
    }
  }
  return bells;
}

}  // namespace e2e
