// The program as a screen reader sees it: a private accessibility stack (a
// session bus, the accessibility bus and its registry, all started by this
// test process and ended by their pids), and snapshots of the program's
// accessible tree read through libatspi.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session.h"
#include "x_session.h"

namespace e2e {

class AccessibilityBus {
 public:
  // Started on first use, once per process (libatspi connects only once),
  // and pointed to by this process's environment, which the programs it
  // starts inherit.  Ended when the process exits.
  static AccessibilityBus& Get();
  ~AccessibilityBus();

  // What the program needs besides: the toolkit's bridge to the bus.
  std::vector<std::string> ProgramEnvironment() const;

 private:
  AccessibilityBus();
  std::unique_ptr<testkit::SessionBus> session_bus_;
  std::unique_ptr<testkit::SessionBus> accessibility_bus_;
  pid_t registry_ = -1;
};

struct AccessibleNode {
  std::string role;  // as AT-SPI names it: "dialog", "text", "combo box", ...
  std::string name;
  std::string description;
  std::string key_binding;  // of the node's first action, such as "<Alt>w"
  bool focusable = false;
  bool focused = false;
  bool showing = false;
  bool checked = false;
  bool is_default = false;  // the button that Return presses
  Rect extents;             // on the screen
  std::string text;         // of a node that holds text, such as a text field
  std::vector<std::size_t> labelled_by;
  std::vector<std::size_t> label_for;
  std::vector<std::size_t> children;
};

// The accessible tree of one process at one moment; node 0 is the
// application.
class AccessibleTree {
 public:
  // Waits until the process's application is on the bus and shows a
  // top-level named `title`; nothing when it does not come.
  static std::optional<AccessibleTree> Of(pid_t pid, const std::string& title);

  const std::vector<AccessibleNode>& nodes() const { return nodes_; }
  const AccessibleNode& operator[](std::size_t index) const { return nodes_[index]; }
  // The top-level named `title`.
  std::optional<std::size_t> TopLevel(const std::string& title) const;
  // Every node under `index`, itself included.
  std::vector<std::size_t> Subtree(std::size_t index) const;
  // One line per node, indented by depth, for failure messages.
  std::string Dump() const;

 private:
  std::vector<AccessibleNode> nodes_;
};

// Where the node with the keyboard focus is on the screen, read more quickly
// than a whole tree; nothing when no node has it.
std::optional<Rect> FocusedExtents(pid_t pid);

}  // namespace e2e
