// A stand-in for the configuration window: widgets kept in maps by name.
#pragma once

#include <map>
#include <set>
#include <string>

#include "transfer.h"

namespace settings_test {

class FakeWindow : public settings::WidgetAccess {
 public:
  // Selecting a list item shows its text in the list's entry, as a real
  // drop-down list does; item i begins with "i: ".
  void SelectListItem(const char* widget, int position) override {
    selected_[widget] = position;
    entries_[widget] = std::to_string(position) + ": item " + std::to_string(position);
  }
  void SetEntryText(const char* widget, const std::string& text) override {
    entries_[widget] = text;
  }
  // The two frame-rate radio buttons form one group: one on turns the other off.
  void SwitchOn(const char* widget) override {
    const std::string name = widget;
    on_.insert(name);
    if (name == "rdbLimAuto") on_.erase("rdbLimMan");
    if (name == "rdbLimMan") on_.erase("rdbLimAuto");
  }
  std::string EntryText(const char* widget) const override {
    const auto found = entries_.find(widget);
    return found == entries_.end() ? std::string() : found->second;
  }
  bool IsOn(const char* widget) const override { return on_.count(widget) != 0; }

  // What a user would do.
  void Type(const std::string& widget, const std::string& text) {
    selected_.erase(widget);
    entries_[widget] = text;
  }
  void Toggle(const std::string& widget, bool on) {
    if (on) {
      SwitchOn(widget.c_str());
    } else {
      on_.erase(widget);
    }
  }

  // What the window shows: "item N" for a list with a selection, the text of
  // an entry, or "on"/"off" for a button.
  std::string State(const std::string& widget) const {
    const auto selected = selected_.find(widget);
    if (selected != selected_.end()) return "item " + std::to_string(selected->second);
    const auto entry = entries_.find(widget);
    if (entry != entries_.end()) return entry->second;
    return IsOn(widget.c_str()) ? "on" : "off";
  }
  const std::set<std::string>& SwitchedOn() const { return on_; }

 private:
  std::map<std::string, std::string> entries_;
  std::map<std::string, int> selected_;
  std::set<std::string> on_;
};

}  // namespace settings_test
