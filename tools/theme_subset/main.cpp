// theme_subset SHEET NODES SUBSET DROPPED
//
// Writes to SUBSET the rules of the style sheet SHEET that can apply to a
// node listed in NODES (see css_subset.h), and to DROPPED, for review, what
// was left out and how much was kept.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "css_subset.h"

namespace {

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::cerr << "usage: theme_subset SHEET NODES SUBSET DROPPED\n";
    return 2;
  }
  try {
    const css_subset::Subset subset =
        css_subset::Filter(ReadAll(argv[1]), css_subset::ParseVocabulary(ReadAll(argv[2])));
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "kept %d rules; dropped %d rules, %d selectors of kept rules, %d keyframes",
                  subset.kept_rules, subset.dropped_rules, subset.dropped_selectors,
                  subset.dropped_keyframes);
    WriteAll(argv[3], subset.kept);
    WriteAll(argv[4], std::string("// ") + summary + "\n" + subset.dropped);
    std::cout << "theme subset: " << summary << " (" << subset.kept.size() << " bytes)\n";
  } catch (const std::exception& error) {
    std::cerr << "theme_subset: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
