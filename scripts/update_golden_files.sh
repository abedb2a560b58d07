#!/usr/bin/env bash
# Rewrites the golden files of the save, tests/fixtures/settings/*.saved.cfg,
# from what the program's save now writes, after an intended change to it (a
# new setting, a new default, another way of writing an entry).  A new case
# needs only its <name>.cfg (and <name>.changes) there: its .saved.cfg is
# written too.  The hand-written files that must hold every setting
# (window/user.cfg, settings/own_file.cfg, e2e/hand_edited.cfg) get the
# entries they lack, as a save appends them.  Review the difference with
# git diff; the load and save cases then run against these files with the
# stand-in widgets and with the real widgets of each front end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[[ -f "$build/build.ninja" || -f "$build/Makefile" ]] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target settings_tests
CFG_UPDATE_GOLDEN_FILES=1 "$build/tests/settings/settings_tests" \
  --gtest_filter='Fixtures/GoldenFiles.*:Fixtures/FilesWithEverySetting.*' --gtest_brief=1
git --no-pager diff --stat -- tests/fixtures
git status --short --untracked-files=all -- tests/fixtures | grep '^??' || true
