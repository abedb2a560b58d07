// What a screen reader hears while the configuration window opens and the
// focus moves: the events on the accessibility bus, recorded from the
// program's start.
#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "accessibility.h"
#include "cfg_driver.h"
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
      const bool gain = event.type == "object:state-changed:focused" && event.detail == 1;
      const bool change = event.type.rfind("object:text-changed", 0) == 0 ||
                          event.type == "object:selection-changed";
      if (gain || change || event.type == "focus:") announcements.push_back(event);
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
  for (const HeardEvent& event : events)
    text += "  " + event.type + " " + event.role + " \"" + event.name + "\"\n";
  return text;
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

// At the start only the field with the focus is announced, although the load
// has put numbers and items into the others; the focus moved with Tab then
// announces only the control that takes it, lists too.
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

  // Tab from the last field of the textures' frame reaches its first list.
  bool reached_a_list = false;
  for (int press = 0; press < 60 && !reached_a_list; ++press) {
    window.Press({XK_Tab});
    recorder.Listen(300ms);
    const std::vector<HeardEvent> heard = recorder.TakeAnnouncements();
    std::string focused;
    for (const HeardEvent& event : heard) {
      if (event.type == "object:state-changed:focused") focused = event.name;
    }
    SCOPED_TRACE("Tab " + std::to_string(press + 1) + " to \"" + focused + "\"");
    EXPECT_FALSE(focused.empty()) << "nothing took the focus:\n" << Describe(heard);
    EXPECT_TRUE(OfOthers(heard, focused).empty()) << Describe(OfOthers(heard, focused));
    reached_a_list = focused == "Quality:";
  }
  EXPECT_TRUE(reached_a_list);
  PressKeysIn(x, run, window.client(), {XK_Escape});
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(run));
}

}  // namespace
}  // namespace e2e
