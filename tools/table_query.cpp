// Prints what a script that drives the configuration window needs from the
// tables, so that a check outside the test suite follows a new setting or a
// moved button without an edit:
//   settings <number of entries a save writes>
//   accept <x> <y>   the accept button's centre in the window, at text scale 1
// The button must sit in the window's top area, whose place is the border on
// every toolkit; inside a frame, its place would depend on the toolkit's
// frame offset, which only the window itself can tell.
#include <cstdio>
#include <cstring>

#include "cfg_window_table.h"
#include "key_table.h"

int main() {
  const windows::WindowTable& table = windows::kCfgWindow;
  const windows::WidgetRow* accept = table.Find(table.accept_button);
  const windows::WidgetRow* area = accept ? table.Find(accept->parent) : nullptr;
  if (area == nullptr || area->parent == nullptr ||
      std::strcmp(area->parent, table.window().name) != 0) {
    std::fprintf(stderr, "the accept button %s is not in the window's top area\n",
                 table.accept_button);
    return 1;
  }
  const windows::Box& box = accept->box;
  std::printf("settings %zu\n", settings::kSettings.size());
  std::printf("accept %d %d\n", table.border_width + box.x + box.width / 2,
              table.border_width + box.y + box.height / 2);
  return 0;
}
