// What a screen reader hears while the configuration window opens and the
// focus moves: the events on the accessibility bus, recorded from the
// program's start.
#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "accessibility.h"
#include "cfg_driver.h"
#include "cfg_window_table.h"
#include "program_run.h"
#include "window_checks.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct HeardEvent {
  std::string type;  // "object:state-changed:focused", ...
  int detail = 0;    // 1 for a gain of the state
  std::string role;
  std::string name;

  // A list and its text field share a name.
  std::string Source() const { return role + " \"" + name + "\""; }
  bool IsFocusGain() const {
    return (type == "object:state-changed:focused" && detail == 1) || type == "focus:";
  }
};

std::string Owned(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// The events that make a screen reader announce a control, from the
// programs on the test's accessibility bus.
class EventRecorder {
 public:
  EventRecorder() {
    AccessibilityBus::Get();
    listener_ = atspi_event_listener_new(OnEvent, this, nullptr);
    for (const char* type : kTypes) atspi_event_listener_register(listener_, type, nullptr);
  }
  ~EventRecorder() {
    for (const char* type : kTypes) atspi_event_listener_deregister(listener_, type, nullptr);
    g_object_unref(listener_);
  }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Takes in what has arrived for `time`.
  void Listen(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(10ms);
    }
  }
  // The events heard since the last call that make a screen reader speak of
  // a control: its taking the focus, a change of its text or of its chosen
  // item.
  std::vector<HeardEvent> TakeAnnouncements() {
    std::vector<HeardEvent> announcements;
    for (const HeardEvent& event : events_) {
      const bool change = event.type.rfind("object:text-changed", 0) == 0 ||
                          event.type == "object:selection-changed";
      if (event.IsFocusGain() || change) announcements.push_back(event);
    }
    events_.clear();
    return announcements;
  }

 private:
  static constexpr const char* kTypes[] = {"object:", "focus:", "window:"};

  static void OnEvent(AtspiEvent* event, void* data) {
    auto* self = static_cast<EventRecorder*>(data);
    HeardEvent heard;
    heard.type = event->type != nullptr ? event->type : "";
    heard.detail = event->detail1;
    if (event->source != nullptr) {
      heard.role = Owned(atspi_accessible_get_role_name(event->source, nullptr));
      heard.name = Owned(atspi_accessible_get_name(event->source, nullptr));
    }
    self->events_.push_back(heard);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
  }

  AtspiEventListener* listener_ = nullptr;
  std::vector<HeardEvent> events_;
};

std::string Describe(const std::vector<HeardEvent>& events) {
  std::string text;
  for (const HeardEvent& event : events) text += "  " + event.type + " " + event.Source() + "\n";
  return text;
}

// Each accessible that is announced as taking the focus, once, in the order
// heard.  A screen reader speaks of each.
std::vector<std::string> FocusedSources(const std::vector<HeardEvent>& events) {
  std::vector<std::string> sources;
  for (const HeardEvent& event : events) {
    if (!event.IsFocusGain()) continue;
    if (std::find(sources.begin(), sources.end(), event.Source()) == sources.end()) {
      sources.push_back(event.Source());
    }
  }
  return sources;
}

// The six lists by their widgets and the names they are announced by.
struct ListCase {
  const char* widget;
  const char* name;
};
constexpr ListCase kLists[] = {
    {"cmbQuality", "Quality:"},
    {"cmbFilter", "Filtering:"},
    {"cmbHiresTex", "HiRes Tex:"},
    {"cmbOffscreen", "Offscreen Drawing:"},
    {"cmbFrameTex", "Framebuffer textures:"},
    {"cmbFrameAcc", "Framebuffer access:"},
};

// What is announced when a list takes the focus: GTK 2 tells of the list
// itself, GTK 3 of its text field, which has the list's name and the chosen
// item.
std::string ListSource(const ListCase& list) {
  return std::string(kGtk3 ? "text" : "combo box") + " \"" + list.name + "\"";
}

const ListCase* ListNamed(const std::string& name) {
  for (const ListCase& list : kLists) {
    if (name == list.name) return &list;
  }
  return nullptr;
}

// What is announced of any other control than `name`.
std::vector<HeardEvent> OfOthers(const std::vector<HeardEvent>& events, const std::string& name) {
  std::vector<HeardEvent> others;
  for (const HeardEvent& event : events) {
    if (event.name != name) others.push_back(event);
  }
  return others;
}

bool Named(const std::vector<HeardEvent>& events, const std::string& name) {
  for (const HeardEvent& event : events) {
    if (event.name == name) return true;
  }
  return false;
}

// The first gain of the focus among `events`.
const HeardEvent* FirstFocusGain(const std::vector<HeardEvent>& events) {
  for (const HeardEvent& event : events) {
    if (event.IsFocusGain()) return &event;
  }
  return nullptr;
}

// The access key of the label of `field`; 0 where it has none.
KeySym AccessKeyOf(const char* field) {
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.label_for == nullptr || row.access_key == 0) continue;
    if (std::string(row.label_for) != field) continue;
    const char name[2] = {
        static_cast<char>(std::tolower(static_cast<unsigned char>(row.access_key))), '\0'};
    return XStringToKeysym(name);
  }
  return 0;
}

// At the start only the field with the focus is announced, although the load
// has put numbers and items into the others; the focus moved with Tab then
// announces only the control that takes it, once: a list as one control,
// although it takes the focus in its text field.  Each list is met for the
// first time here, where GTK 2's bridge would tell of the field too.
TEST(AccessibleEvents, OnlyTheFocusedControlIsAnnounced) {
  EventRecorder recorder;
  XSession x;
  Workspace workspace;
  // Values other than the fields' and lists' own first ones.
  std::string settings = SavedDefaults();
  for (const auto& [entry, value] : {std::pair<const char*, const char*>{"ResX", "800"},
                                     {"TexFilter", "2"},
                                     {"TexQuality", "3"},
                                     {"HiResTextures", "1"}}) {
    settings = testkit::WithEntryValue(settings, entry, value);
  }
  workspace.PutSettings(settings);
  RunOptions options;
  options.extra_environment = AccessibilityBus::Get().ProgramEnvironment();
  ProgramRun run(workspace, {"CFG"}, options);
  CfgDriver window(x, run);
  recorder.Listen(1500ms);
  const std::vector<HeardEvent> at_start = recorder.TakeAnnouncements();
  EXPECT_TRUE(Named(at_start, "Width:")) << "heard at the start:\n" << Describe(at_start);
  EXPECT_TRUE(OfOthers(at_start, "Width:").empty()) << "heard at the start:\n"
                                                    << Describe(OfOthers(at_start, "Width:"));

  // Tab walks the window until it has met every list.
  std::set<std::string> lists_met;
  for (int press = 0; press < 60 && lists_met.size() < std::size(kLists); ++press) {
    window.Press({XK_Tab});
    recorder.Listen(300ms);
    const std::vector<HeardEvent> heard = recorder.TakeAnnouncements();
    const HeardEvent* gain = FirstFocusGain(heard);
    SCOPED_TRACE("Tab " + std::to_string(press + 1));
    ASSERT_NE(gain, nullptr) << "nothing took the focus:\n" << Describe(heard);
    EXPECT_TRUE(OfOthers(heard, gain->name).empty()) << Describe(OfOthers(heard, gain->name));
    const ListCase* list = ListNamed(gain->name);
    const std::vector<std::string> expected{list != nullptr ? ListSource(*list) : gain->Source()};
    EXPECT_EQ(FocusedSources(heard), expected) << Describe(heard);
    if (list != nullptr) lists_met.insert(list->name);
  }
  EXPECT_EQ(lists_met.size(), std::size(kLists));
  PressKeysIn(x, run, window.client(), {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
}

// A label's access key moves the focus onto its list, each for the first time
// since the window opened: the list is announced once, as the list.
TEST(AccessibleEvents, AccessKeyAnnouncesItsListOnce) {
  EventRecorder recorder;
  XSession x;
  Workspace workspace;
  workspace.PutSettings(SavedDefaults());
  RunOptions options;
  options.extra_environment = AccessibilityBus::Get().ProgramEnvironment();
  ProgramRun run(workspace, {"CFG"}, options);
  CfgDriver window(x, run);
  recorder.Listen(1500ms);
  recorder.TakeAnnouncements();
  for (const ListCase& list : kLists) {
    SCOPED_TRACE(list.widget);
    const KeySym key = AccessKeyOf(list.widget);
    ASSERT_NE(key, 0u);
    window.Press({XK_Alt_L, key});
    recorder.Listen(300ms);
    const std::vector<HeardEvent> heard = recorder.TakeAnnouncements();
    EXPECT_EQ(FocusedSources(heard), std::vector<std::string>{ListSource(list)}) << Describe(heard);
  }
  PressKeysIn(x, run, window.client(), {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
}

}  // namespace
}  // namespace e2e
