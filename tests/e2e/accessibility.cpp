/*
 * Starts a private pair of D-Bus buses with an AT-SPI registry, then reads what a program exposes
 * there into plain structs. Both ways of reading a program first make sure that the bus singleton
 * exists, since building it sets the environment and connects libatspi. They then look for the
 * application by pid on the desktop and clear its cache. A full snapshot copies the whole tree
 * into nodes that refer to each other by index, so it outlives the bus objects; the focus query
 * instead walks live objects and stops at the first result.
 */
#include "accessibility.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "child_process.h"
#include "files.h"
#include "front_end.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Connects anew on each call and reports any failure as false, the same as a name without an
// owner, so a caller that polls can simply try again.
bool NameHasOwner(const std::string& address, const char* name) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  bool owned = false;
  // A bus answers other requests only after the connection has registered, so the question about
  // the name depends on this succeeding.
  if (connection != nullptr && dbus_bus_register(connection, &error)) {
    owned = dbus_bus_name_has_owner(connection, name, &error);
  }
  if (connection != nullptr) {
    // A private connection has to be closed by its opener before the last reference goes; dropping
    // the reference alone is an error in libdbus.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
  dbus_error_free(&error);
  return owned;
}

// Takes over a string that libatspi allocated, copies it and frees it. Null becomes an empty
// string, and g_free accepts null.
std::string Owned(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

}  // namespace

AccessibilityBus& AccessibilityBus::Get() {
  static AccessibilityBus bus;
  return bus;
}

AccessibilityBus::AccessibilityBus() {
  // The test's own session bus, so that nothing here reaches the machine's.
  session_bus_ = std::make_unique<testkit::SessionBus>(std::vector<std::string>{});
  ::setenv("DBUS_SESSION_BUS_ADDRESS", session_bus_->address().c_str(), 1);
  // The accessibility bus as at-spi's bus launcher starts it, without the
  // launcher: the launcher would announce the bus on the X display's root
  // window, which programs of other tests on the same display would then
  // try to reach after this test has ended it.
  accessibility_bus_ = std::make_unique<testkit::SessionBus>(
      std::vector<std::string>{}, nullptr,
      "--config-file=/usr/share/defaults/at-spi2/accessibility.conf");
  const std::string& accessibility = accessibility_bus_->address();
  ::setenv("AT_SPI_BUS_ADDRESS", accessibility.c_str(), 1);

  // The registry, started here before anything asks for it: the bus would
  // otherwise start one itself, out of this process's reach.
  const pid_t registry = ::fork();
  // If the exec fails, the child leaves through _exit, so that it runs none of the exit handlers
  // and static destructors copied from the parent. The parent notices only that the registry's
  // name gets no owner before the deadline.
  if (registry == 0) {
    ::unsetenv("DISPLAY");
    // It announces itself on stdout.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::execl("/usr/libexec/at-spi2-registryd", "at-spi2-registryd", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  registry_ = registry;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // libatspi talks to the registry by this name, so atspi_init has to wait until the name is
  // owned.
  while (!NameHasOwner(accessibility, "org.a11y.atspi.Registry")) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the accessibility registry did not start");
    }
    std::this_thread::sleep_for(20ms);
  }
  // atspi_init returns 0 on success and 1 when it was already initialised; both will do, and
  // larger values are errors.
  if (atspi_init() > 1) throw std::runtime_error("libatspi did not start");
}

AccessibilityBus::~AccessibilityBus() {
  // The value stays -1 when the fork failed, and kill with -1 would signal every process this user
  // may signal. The registry is ended and reaped here, before the members' destructors end the
  // buses it is connected to.
  if (registry_ > 0) {
    ::kill(registry_, SIGTERM);
    ::waitpid(registry_, nullptr, 0);
  }
  // The buses end with what they started, by their process groups.
}

std::vector<std::string> AccessibilityBus::ProgramEnvironment() const {
  // GTK 3 has its bridge built in; GTK 2 loads it as modules.
  if (kGtk3) return {};
  return {"GTK_MODULES=gail:atk-bridge"};
}

namespace {

// Reads in two passes: Index numbers the objects depth first, then Fill copies their properties. A
// reader serves for one Read, which moves the nodes out and leaves released pointers in the index.
class TreeReader {
 public:
  // The reader holds a reference on every object until the end, so that a
  // relation's target is found by the same pointer.
  std::vector<AccessibleNode> Read(AtspiAccessible* application) {
    // Index takes over a reference, so an extra one is made here and the caller keeps its own.
    // Being first, the application becomes node 0.
    Index(static_cast<AtspiAccessible*>(g_object_ref(application)));
    // Filling waits until every object has its number, because a label early in the tree may point
    // to a field that comes later.
    for (std::size_t i = 0; i < objects_.size(); ++i) Fill(i);
    for (AtspiAccessible* object : objects_) g_object_unref(object);
    return std::move(nodes_);
  }

 private:
  // Consumes the caller's reference: a new object's is kept in objects_, a known object's is
  // dropped and its first index returned. Parents are numbered before their children, so an
  // application with two windows, the first holding one button, gives application 0, first window
  // 1, button 2, second window 3.
  std::size_t Index(AtspiAccessible* object) {
    const auto found = index_.find(object);
    if (found != index_.end()) {
      g_object_unref(object);
      return found->second;
    }
    const std::size_t index = objects_.size();
    // Entered before the descent, so that meeting the same object again further down ends there
    // instead of recursing.
    index_[object] = index;
    objects_.push_back(object);
    nodes_.emplace_back();
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
      AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
      if (child == nullptr) continue;
      const std::size_t child_index = Index(child);
      // The parent is looked up again after the recursion, which may have grown nodes_ and moved
      // its elements; a reference taken earlier would dangle.
      nodes_[index].children.push_back(child_index);
    }
    return index;
  }

  void Fill(std::size_t index) {
    AtspiAccessible* object = objects_[index];
    AccessibleNode& node = nodes_[index];
    node.role = Owned(atspi_accessible_get_role_name(object, nullptr));
    node.name = Owned(atspi_accessible_get_name(object, nullptr));
    node.description = Owned(atspi_accessible_get_description(object, nullptr));
    // An interface the object lacks comes back as null, and the node's fields for it keep their
    // defaults. One that is there carries a reference to release.
    if (AtspiAction* action = atspi_accessible_get_action_iface(object)) {
      if (atspi_action_get_n_actions(action, nullptr) > 0) {
        node.key_binding = Owned(atspi_action_get_key_binding(action, 0, nullptr));
      }
      g_object_unref(action);
    }
    if (AtspiStateSet* states = atspi_accessible_get_state_set(object)) {
      node.focusable = atspi_state_set_contains(states, ATSPI_STATE_FOCUSABLE);
      node.focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
      node.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
      node.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
      node.is_default = atspi_state_set_contains(states, ATSPI_STATE_IS_DEFAULT);
      g_object_unref(states);
    }
    if (AtspiComponent* component = atspi_accessible_get_component_iface(object)) {
      if (AtspiRect* rect =
              atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
        node.extents = {rect->x, rect->y, rect->width, rect->height};
        g_free(rect);
      }
      g_object_unref(component);
    }
    if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
      const gint count = atspi_text_get_character_count(text, nullptr);
      node.text = Owned(atspi_text_get_text(text, 0, count, nullptr));
      g_object_unref(text);
    }
    if (GArray* relations = atspi_accessible_get_relation_set(object, nullptr)) {
      for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        const AtspiRelationType type = atspi_relation_get_relation_type(relation);
        // Relations of other types get no destination, which skips the target loop, but they are
        // still released below.
        std::vector<std::size_t>* into = type == ATSPI_RELATION_LABELLED_BY ? &node.labelled_by
                                         : type == ATSPI_RELATION_LABEL_FOR ? &node.label_for
                                                                            : nullptr;
        for (gint t = 0; into != nullptr && t < atspi_relation_get_n_targets(relation); ++t) {
          AtspiAccessible* target = atspi_relation_get_target(relation, t);
          const auto found = index_.find(target);
          // A target outside the application's tree counts as none.
          if (found != index_.end()) into->push_back(found->second);
          g_object_unref(target);
        }
        g_object_unref(relation);
      }
      // This frees the array's storage; the relations in it were released one by one in the loop.
      g_array_free(relations, TRUE);
    }
  }

  // The three containers grow together in Index: for each i, index_[objects_[i]] is i and
  // nodes_[i] describes that object.
  std::map<AtspiAccessible*, std::size_t> index_;
  std::vector<AtspiAccessible*> objects_;
  std::vector<AccessibleNode> nodes_;
};

// Returns the first application on the desktop with this pid, or null. The caller owns the
// reference; those of applications passed over are released here.
AtspiAccessible* ApplicationOf(pid_t pid) {
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* found = nullptr;
  const gint count = atspi_accessible_get_child_count(desktop, nullptr);
  for (gint i = 0; i < count && found == nullptr; ++i) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (application == nullptr) continue;
    if (atspi_accessible_get_process_id(application, nullptr) == static_cast<guint>(pid)) {
      found = application;
    } else {
      g_object_unref(application);
    }
  }
  g_object_unref(desktop);
  return found;
}

}  // namespace

// Takes a whole new snapshot about every 50 ms until one has the title. The deadline is checked
// between rounds, so a round already begun is finished.
std::optional<AccessibleTree> AccessibleTree::Of(pid_t pid, const std::string& title) {
  AccessibilityBus::Get();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (AtspiAccessible* application = ApplicationOf(pid)) {
      // What was read before may have changed since.
      atspi_accessible_clear_cache(application);
      AccessibleTree tree;
      tree.nodes_ = TreeReader().Read(application);
      g_object_unref(application);
      // An application can be on the bus before its window is, so a tree without the title is
      // dropped and read again.
      if (tree.TopLevel(title)) return tree;
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

namespace {

// The extents of the focused node under `object`, looking only into what is
// shown.
std::optional<Rect> FocusedUnder(AtspiAccessible* object) {
  AtspiStateSet* states = atspi_accessible_get_state_set(object);
  if (states == nullptr) return std::nullopt;
  const bool focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
  const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
  g_object_unref(states);
  // Tested before showing, so a focused node counts even when it is not marked as shown. If it has
  // no extents the result is empty, and the caller's loop goes on to the next sibling.
  if (focused) {
    std::optional<Rect> extents;
    if (AtspiComponent* component = atspi_accessible_get_component_iface(object)) {
      if (AtspiRect* rect =
              atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
        extents = Rect{rect->x, rect->y, rect->width, rect->height};
        g_free(rect);
      }
      g_object_unref(component);
    }
    return extents;
  }
  // Skipping a hidden branch, such as a closed list, saves the calls over the bus for everything
  // in it.
  if (!showing) return std::nullopt;
  std::optional<Rect> found;
  const gint count = atspi_accessible_get_child_count(object, nullptr);
  for (gint i = 0; i < count && !found; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
    if (child == nullptr) continue;
    found = FocusedUnder(child);
    g_object_unref(child);
  }
  return found;
}

}  // namespace

// Tries once without waiting, so an empty result can also mean that the application is not on the
// bus yet; callers that expect a focus have to ask again.
std::optional<Rect> FocusedExtents(pid_t pid) {
  AccessibilityBus::Get();
  AtspiAccessible* application = ApplicationOf(pid);
  if (application == nullptr) return std::nullopt;
  // Without this, states cached by an earlier query could still name the widget that had the focus
  // before the last key.
  atspi_accessible_clear_cache(application);
  std::optional<Rect> found;
  // The application itself is not shown; its windows are.
  const gint count = atspi_accessible_get_child_count(application, nullptr);
  for (gint i = 0; i < count && !found; ++i) {
    AtspiAccessible* window = atspi_accessible_get_child_at_index(application, i, nullptr);
    if (window == nullptr) continue;
    found = FocusedUnder(window);
    g_object_unref(window);
  }
  g_object_unref(application);
  return found;
}

// Looks only at the application's direct children and wants the exact title; the first match wins.
std::optional<std::size_t> AccessibleTree::TopLevel(const std::string& title) const {
  if (nodes_.empty()) return std::nullopt;
  for (std::size_t child : nodes_[0].children) {
    if (nodes_[child].name == title) return child;
  }
  return std::nullopt;
}

// The vector is both the result and the queue, which gives breadth-first order: if 0 has children
// 1 and 3, and 1 has child 2, the result is 0, 1, 3, 2. The loop goes by position because
// push_back may move the elements.
std::vector<std::size_t> AccessibleTree::Subtree(std::size_t index) const {
  std::vector<std::size_t> all{index};
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t child : nodes_[all[i]].children) all.push_back(child);
  }
  return all;
}

std::string AccessibleTree::Dump() const {
  std::string text;
  // A lambda cannot name itself, so it is passed to itself as self in order to recurse. Depth 2
  // indents by four spaces.
  const auto dump = [&](const auto& self, std::size_t index, int depth) -> void {
    const AccessibleNode& node = nodes_[index];
    text += std::string(depth * 2, ' ') + "[" + std::to_string(index) + "] " + node.role + " \"" +
            node.name + "\" " + Describe(node.extents);
    if (node.focusable) text += " focusable";
    if (node.focused) text += " focused";
    // The one state printed when it is absent, since most lines in a failure message are about
    // shown nodes.
    if (!node.showing) text += " hidden";
    if (node.checked) text += " checked";
    if (node.is_default) text += " default";
    if (!node.key_binding.empty()) text += " key:" + node.key_binding;
    for (std::size_t target : node.labelled_by) text += " labelled-by:" + std::to_string(target);
    for (std::size_t target : node.label_for) text += " label-for:" + std::to_string(target);
    if (!node.text.empty()) text += " text \"" + node.text + "\"";
    text += "\n";
    for (std::size_t child : node.children) self(self, child, depth + 1);
  };
  if (!nodes_.empty()) dump(dump, 0, 0);
  return text;
}

}  // namespace e2e
