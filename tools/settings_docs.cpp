// Prints the table of settings that the README and the manual page show,
// made from the key table, the window table and the controls' help, so that
// the three never disagree.
//   settings_docs markdown|man        the table
//   settings_docs check FILE...       fails when a file's generated part,
//                                     between its marker lines, differs
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cfg_window_table.h"
#include "control_help.h"
#include "key_table.h"

namespace {

using settings::SettingRow;
using settings::WidgetKind;

// One table row as plain text. Markdown() prints the fields as they are, while Man() passes all
// but the entry through Roff(), so nothing here may be escaped beforehand.
struct Line {
  std::string entry, control, meaning, range, fallback;
};

// Takes the colons off the end of a field's label, so "Width:" becomes "Width"; a colon inside the
// text stays.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ':') text.pop_back();
  return text;
}

// What the window shows for `widget`: a check box's or radio button's own
// text, a field's label.
std::string ControlText(const char* widget) {
  // Labels are searched first, because a field's visible name is in another row, the one whose
  // label_for names the field.
  for (const windows::WidgetRow& row : windows::kCfgWindow) {
    if (row.label_for != nullptr && std::strcmp(row.label_for, widget) == 0) {
      return Trimmed(row.text);
    }
  }
  // A check box or radio button carries its own text. Without a row or a text the widget's name
  // stands in, so no null pointer reaches std::string.
  const windows::WidgetRow* row = windows::kCfgWindow.Find(widget);
  return row != nullptr && row->text != nullptr ? row->text : widget;
}

// The condition is worded with the visible text of the controlling widget, as in "Counts only
// while Use game fixes is on." A widget without help gives an empty string.
std::string Meaning(const char* widget) {
  const windows::ControlHelp* help = windows::HelpOf(windows::kCfgWindow, widget);
  std::string text = help != nullptr ? help->meaning : "";
  if (help != nullptr && help->counts_while != nullptr) {
    text += " Counts only while " + ControlText(help->counts_while) + " is on.";
  }
  return text;
}

// kNoUpperBound marks an open range, so it has to be tested before the number is printed. The
// limits -1 and 255 give "-1 to 255".
std::string RangeText(const settings::Range& range) {
  if (range.high == settings::kNoUpperBound) return std::to_string(range.low) + " or more";
  return std::to_string(range.low) + " to " + std::to_string(range.high);
}

// The range starts as "0, 1", which the check box and radio cases leave alone; the other kinds
// overwrite it.
Line LineOf(const SettingRow& setting) {
  Line line{setting.name(), "", "", "0, 1", std::to_string(setting.default_value)};
  switch (setting.kind) {
    case WidgetKind::kEntry:
      line.control = ControlText(setting.widget);
      line.meaning = Meaning(setting.widget);
      line.range = RangeText(setting.save);
      break;
    case WidgetKind::kList:
      line.control = ControlText(setting.widget);
      line.meaning = Meaning(setting.widget);
      // A list's value is the index of the chosen item, so four items give "0 to 3".
      line.range = RangeText({0, setting.items.count - 1});
      break;
    case WidgetKind::kCheck:
      line.control = ControlText(setting.widget);
      line.meaning = Meaning(setting.widget);
      break;
    case WidgetKind::kRadio:
      // One radio setting covers two buttons: `widget` is described as the value 1 and
      // `other_widget` as 0.
      line.control = ControlText(setting.widget) + " / " + ControlText(setting.other_widget);
      line.meaning = "1: " + Meaning(setting.widget) + " 0: " + Meaning(setting.other_widget);
      break;
    case WidgetKind::kFixChecks: {
      char first[32];
      // For this kind `widget` is a printf pattern that takes the fix's bit number. The check box
      // of bit 0 supplies the condition quoted for the whole group, so it needs a help entry with
      // counts_while set.
      std::snprintf(first, sizeof first, setting.widget, 0);
      line.control = "the " + std::to_string(settings::kFixButtonCount) + " game fixes";
      const windows::ControlHelp* help = windows::HelpOf(windows::kCfgWindow, first);
      line.meaning =
          "The game fixes, each explained in the list of fixes below. Counts only "
          "while " +
          ControlText(help->counts_while) +
          " is on. The sum of the ticked fixes' numbers, which are hexadecimal (01 and 04 "
          "give 5).";
      line.range = RangeText({0, settings::kFixMask});
      break;
    }
  }
  return line;
}

// The rows follow the order of kSettings, so moving a setting there moves it in both documents,
// and their generated parts must be renewed.
std::vector<Line> Lines() {
  std::vector<Line> lines;
  for (const SettingRow& setting : settings::kSettings) lines.push_back(LineOf(setting));
  return lines;
}

// A game fix's number, its label's text after the number, and its meaning.
struct Fix {
  std::string number, name, meaning;
};

// Each fix is found by filling its bit number into the widget pattern. The code relies on every
// such check box having a text with ": " in it and a help entry, since neither lookup is tested.
std::vector<Fix> Fixes() {
  std::vector<Fix> fixes;
  for (const SettingRow& setting : settings::kSettings) {
    if (setting.kind != WidgetKind::kFixChecks) continue;
    for (int bit = 0; bit < settings::kFixButtonCount; ++bit) {
      char widget[32];
      std::snprintf(widget, sizeof widget, setting.widget, bit);
      const std::string label = windows::kCfgWindow.Find(widget)->text;
      const std::size_t colon = label.find(": ");
      const windows::ControlHelp* help = windows::HelpOf(windows::kCfgWindow, widget);
      // The label is cut at its first ": ": what precedes it is the number, and colon + 2 steps
      // over both characters to the name.
      fixes.push_back({label.substr(0, colon), label.substr(colon + 2), help->meaning});
    }
  }
  return fixes;
}

// Every line, the last included, ends in a newline, because GeneratedPart() rebuilds a file's part
// that way and the check compares the two strings exactly.
std::string Markdown() {
  std::ostringstream out;
  out << "| Entry | Control | Meaning | Range | Default |\n|---|---|---|---|---|\n";
  for (const Line& line : Lines()) {
    out << "| `" << line.entry << "` | " << line.control << " | " << line.meaning << " | "
        << line.range << " | " << line.fallback << " |\n";
  }
  out << "\nThe game fixes, by their numbers:\n\n| Fix | Label | Meaning |\n|---|---|---|\n";
  for (const Fix& fix : Fixes()) {
    out << "| " << fix.number << " | " << fix.name << " | " << fix.meaning << " |\n";
  }
  return out.str();
}

// In roff a backslash begins an escape, and the "-" of a negative number
// must be a minus sign rather than a hyphen.
std::string Roff(const std::string& text) {
  // "-1" becomes "\-1", while the hyphen in "plug-in" has no digit after it and stays.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// .TP makes the next line the tag of an indented paragraph, and .BR sets its arguments in bold and
// roman by turns. The quotes keep the control's text, spaces included, as one roman argument.
std::string Man() {
  std::ostringstream out;
  for (const Line& line : Lines()) {
    out << ".TP\n.BR " << line.entry << " \" (" << Roff(line.control) << ")\"\n"
        << Roff(line.meaning) << "\nRange " << Roff(line.range) << "; default "
        << Roff(line.fallback) << ".\n";
  }
  out << ".PP\nThe game fixes, by their numbers:\n";
  for (const Fix& fix : Fixes()) {
    out << ".TP\n.BR " << fix.number << " \" (" << Roff(fix.name) << ")\"\n"
        << Roff(fix.meaning) << "\n";
  }
  return out.str();
}

// The markers are looked for anywhere in a line, so each format can wrap them in its own comment
// syntax.
constexpr char kBegin[] = "generated by tools/settings_docs: begin";
constexpr char kEnd[] = "generated by tools/settings_docs: end";

// The text between the marker lines of `path`, and whether there was one.
bool GeneratedPart(const std::string& path, std::string* part, bool* is_man) {
  // A file that cannot be opened yields no lines, and so is reported like one without markers.
  std::ifstream in(path);
  std::string line;
  // `inside` follows the markers, while `found` stays set once a begin marker was seen. The marker
  // lines are not part of the text; several marked parts would be joined.
  bool inside = false, found = false;
  *is_man = path.size() > 2 && path.compare(path.size() - 2, 2, ".1") == 0;
  while (std::getline(in, line)) {
    if (line.find(kBegin) != std::string::npos) {
      inside = found = true;
    } else if (line.find(kEnd) != std::string::npos) {
      inside = false;
    } else if (inside) {
      *part += line + "\n";
    }
  }
  return found;
}

}  // namespace

// Exit status 0 means printed or up to date, 1 that a checked file differs or has no markers, and
// 2 a wrong call, which includes "check" without a file.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "markdown") {
    std::cout << Markdown();
    return 0;
  }
  if (mode == "man") {
    std::cout << Man();
    return 0;
  }
  if (mode == "check" && argc > 2) {
    int status = 0;
    // A failing file does not end the loop, so one run reports every file that needs updating.
    for (int i = 2; i < argc; ++i) {
      std::string part;
      bool is_man = false;
      if (!GeneratedPart(argv[i], &part, &is_man)) {
        std::cerr << argv[i] << ": no lines marked \"" << kBegin << "\"\n";
        status = 1;
      } else if (part != (is_man ? Man() : Markdown())) {
        std::cerr << argv[i]
                  << ": the table of settings differs from the tables of the program; "
                     "run scripts/update_settings_docs.sh\n";
        status = 1;
      }
    }
    return status;
  }
  std::cerr << "usage: settings_docs markdown|man | check FILE...\n";
  return 2;
}
