// Leaving a window without saving, as a user can, and what that must leave
// behind: a run that ends by itself, quietly, and a settings file and
// directory as they were.  The About and the configuration window share it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "program_run.h"
#include "x_session.h"

namespace e2e {

// kButton is the window's own way out (About's OK, the configuration
// window's Cancel), which the test clicks itself; LeaveBy does the others.
enum class Leave { kButton, kReturnKey, kEscapeKey, kCloseRequest, kAltF4 };

struct LeaveCase {
  const char* label;
  Leave how;
  bool with_file;        // the directory holds hand_edited.cfg, else no settings file
  bool changed = false;  // a setting is changed in the window first
};

void PrintTo(const LeaveCase& c, std::ostream* os);
std::string LeaveCaseName(const ::testing::TestParamInfo<LeaveCase>& info);

// Presses the keys of `how` in `client`, or asks the window manager to close
// it, as a pager does.  Not for kButton.
void LeaveBy(XSession& x, ProgramRun& run, Window client, Leave how);

// Runs the program with `arguments` in a directory set up as `c` says;
// `leave` finds the window and leaves it.  The run must end by itself with
// status 0 and print nothing, and the directory must hold what it held.
void ExpectLeavingWritesNothing(const LeaveCase& c, const std::vector<std::string>& arguments,
                                const std::function<void(XSession&, ProgramRun&)>& leave);

}  // namespace e2e
