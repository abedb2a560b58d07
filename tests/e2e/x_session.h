// A test's own connection to the X display: finding the program's windows,
// reading what the window manager and the toolkit put on them, and sending
// input through XTest as a user at the keyboard and mouse would.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  Point Centre() const { return {x + width / 2, y + height / 2}; }
  bool Contains(const Rect& other) const {
    return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
           other.y + other.height <= y + height;
  }
};

std::string Describe(const Rect& rect);

struct FrameExtents {
  long left = 0, right = 0, top = 0, bottom = 0;
};

class XSession {
 public:
  // Connects to `display_name`, or to $DISPLAY when it is empty; throws when
  // there is none or it cannot be opened.
  explicit XSession(const std::string& display_name = "");
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  Display* display() const { return display_; }
  Window root() const { return root_; }
  Rect ScreenRect() const;
  Atom AtomNamed(const char* name);

  // Viewable windows that carry _NET_WM_PID of `pid`: the process's top-levels
  // as the window manager shows them (its frames do not carry the property).
  std::vector<Window> VisibleWindowsOf(pid_t pid);

  std::string Title(Window window);
  std::vector<std::string> AtomNames(Window window, const char* property);
  std::vector<long> Cardinals(Window window, const char* property);
  std::optional<Window> TransientFor(Window window);
  std::optional<FrameExtents> FrameExtentsOf(Window window);
  XSizeHints NormalHints(Window window);
  bool Viewable(Window window);
  // An InputOutput window, not one that only takes input.
  bool Draws(Window window);
  bool Exists(Window window);
  // A window that the window manager leaves alone, such as a pop-up list.
  bool OverrideRedirect(Window window);

  // Position relative to the parent, and size.
  Rect Geometry(Window window);
  // Position on the screen, and size.
  Rect ScreenGeometry(Window window);
  std::vector<Window> Children(Window window);

  // The child of the root window that is on top at `where`: a window
  // manager's frame, or a window that it does not manage.
  Window TopLevelAt(Point where);
  // The child of the root window that holds `window`.
  Window TopLevelOf(Window window);

  // True when the keyboard focus is on `window` or on a window inside it.
  bool HasFocus(Window window);

  void Click(Point where);
  // A chord: the keys go down in order and come up in reverse.
  void PressKeys(std::initializer_list<KeySym> keys);
  // Types digits, letters, spaces and minus signs.
  void Type(const std::string& text);
  // Makes `text` the clipboard's content, held by this connection: the
  // program's requests for it are answered while this session waits for
  // events (in Ping and SyncWithWindowManager).
  void OfferClipboard(const std::string& text);
  // How many requests for the clipboard's content have been answered.
  int clipboard_requests() const { return clipboard_requests_; }

  // The pixels of `area` (inside `window`), as the X server holds them.  A
  // window on top, such as a tooltip, shows in them.
  std::vector<unsigned long> Pixels(Window window, const Rect& area);
  // The same once they have stayed unchanged for 600 ms, longer than any
  // transition of a theme, or after 9 seconds.
  std::vector<unsigned long> SteadyPixels(Window window, const Rect& area);
  // The pointer in the screen's top left corner, off the windows the tests
  // open (they are centred), so that no control under it lights up or calls
  // up its tooltip over what a test looks at.
  void MovePointerAway();

  // Asks the window manager to close the window, as a pager or task bar does.
  void RequestClose(Window window);

  // Sends _NET_WM_PING to a top-level and waits for the answer.  The toolkit
  // reads its events in order and handles each before it reads the next, so
  // an answer means that the program has handled all input sent before:
  // a click that follows cannot overtake the one before it.
  bool Ping(Window client, std::chrono::milliseconds timeout);

  // Waits until the window manager has handled everything sent before.  The
  // window manager holds each click back until it has seen it (to focus and
  // raise the window), so a click reaches the program only after this.
  bool SyncWithWindowManager(std::chrono::milliseconds timeout);

  void Sync();

 private:
  void CollectWindows(Window window, std::vector<Window>& into);
  KeyCode KeyCodeOf(KeySym key);
  void SendKey(KeySym key, bool down);
  // Reads events until one is `wanted` (true) or the time is up (false).
  void AnswerSelectionRequest(const XSelectionRequestEvent& request);
  bool WaitForEvent(std::chrono::milliseconds timeout,
                    const std::function<bool(const XEvent&)>& wanted);

  Display* display_ = nullptr;
  Window root_ = 0;
  Window probe_ = 0;  // an unmapped window of our own, for questions to the window manager
  long ping_serial_ = 0;
  std::string clipboard_text_;
  int clipboard_requests_ = 0;
};

// Counts the bells rung on the display, as XKB reports them to a connection
// of its own: the toolkit's error bell is an XKB bell.
class BellListener {
 public:
  // On `display_name`, or on $DISPLAY when it is empty; throws when it cannot.
  explicit BellListener(const std::string& display_name = "");
  ~BellListener();
  BellListener(const BellListener&) = delete;
  BellListener& operator=(const BellListener&) = delete;

  // The bells rung since the last call.  A bell that the program rang for
  // input it has handled (see Settle) is counted.
  int TakeCount();

 private:
  Display* display_ = nullptr;
  int xkb_event_ = 0;
};

}  // namespace e2e
