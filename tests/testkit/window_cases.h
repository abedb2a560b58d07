// The load and save cases of the configuration window, one table for every
// way of holding its widgets: the stand-in of the settings tests and the real
// window of each front end.  A test program that links window_cases.cpp
// defines OpenWindowUnderTest; the cases then run against what it returns.
#pragma once

#include <memory>
#include <string>

#include "settings_file.h"
#include "transfer.h"

namespace testkit {

// A configuration window just built, which loads from and saves to the
// settings file of the current directory.
class WindowUnderTest {
 public:
  virtual ~WindowUnderTest() = default;

  virtual void Load() = 0;
  virtual settings::SaveStatus Save() = 0;
  // The window's widgets as the settings core sees them.
  virtual const settings::WidgetAccess& Widgets() const = 0;
  // A user's edit: text typed into an entry or a list's field, or "on" or
  // "off" for a button.
  virtual void Edit(const std::string& widget, const std::string& state) = 0;
};

std::unique_ptr<WindowUnderTest> OpenWindowUnderTest();

}  // namespace testkit
