#!/usr/bin/env bash
# Rewrites the window descriptions in tests/fixtures/window/*.dump from the
# windows as the GTK 2 front end builds them, after an intended change to a
# window.  Review the difference with git diff; every front end must then
# match the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target window_dump_tests_gtk2
source scripts/xsession.sh
[[ -n "${DISPLAY:-}" ]] || start_x_session
CFG_UPDATE_WINDOW_DUMPS=1 build/tests/gtk_testing/window_dump_tests_gtk2
git --no-pager diff --stat -- tests/fixtures/window
