#include "transfer.h"

#include "file_access.h"
#include "indexed_text.h"
#include "key_table.h"
#include "save_message.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>

namespace settings {

std::string FixButtonName(int bit) { return "chkFix" + std::to_string(bit); }

namespace {

void ShowValue(const SettingRow& row, int32_t value, WidgetAccess& widgets) {
  switch (row.kind) {
    case WidgetKind::kEntry:
      widgets.SetEntryText(row.widget, std::to_string(row.load.Clamp(value)));
      break;
    case WidgetKind::kList:
      widgets.SelectListItem(row.widget, row.load.Clamp(value));
      break;
    case WidgetKind::kCheck:
      // Buttons are built off, so only "on" needs doing.
      if (value >= 1) widgets.SwitchOn(row.widget);
      break;
    case WidgetKind::kRadio:
      widgets.SwitchOn(value >= 1 ? row.widget : row.other_widget);
      break;
    case WidgetKind::kFixChecks:
      for (int bit = 0; bit < kFixButtonCount; ++bit) {
        if (value & (int32_t{1} << bit)) widgets.SwitchOn(FixButtonName(bit).c_str());
      }
      break;
  }
}

}  // namespace

void LoadSettings(const char* text, WidgetAccess& widgets) {
  for (const SettingRow& row : kSettings) {
    const std::optional<int32_t> stored = text == nullptr ? std::nullopt : ReadEntry(text, row.key);
    ShowValue(row, stored.value_or(row.default_value), widgets);
  }
}

LoadedFile LoadSettingsFile(const std::string& path, WidgetAccess& widgets) {
  int error = 0;
  const std::optional<SettingsText> text = ReadSettingsText(path, &error);
  LoadSettings(text ? text->c_str() : nullptr, widgets);
  // Only a missing file has no values to lose; a FIFO or device is never
  // read (no errno), and neither it nor an unreadable file may be saved over.
  LoadedFile loaded;
  if (!text && error != ENOENT) {
    loaded.file_not_read = true;
    loaded.unread_error = error;
  }
  return loaded;
}

int32_t WidgetValue(const SettingRow& row, const WidgetAccess& widgets) {
  switch (row.kind) {
    case WidgetKind::kEntry:
    case WidgetKind::kList:
      return row.save.Clamp(ParseValue(widgets.EntryText(row.widget).c_str()));
    case WidgetKind::kCheck:
    case WidgetKind::kRadio:
      return widgets.IsOn(row.widget) ? 1 : 0;
    case WidgetKind::kFixChecks: {
      int32_t mask = 0;
      for (int bit = 0; bit < kFixButtonCount; ++bit) {
        if (widgets.IsOn(FixButtonName(bit).c_str())) mask |= int32_t{1} << bit;
      }
      return mask;
    }
  }
  return 0;
}

namespace {

// The most one update can add to a text: a whole appended entry.
constexpr std::size_t LongestAppendedEntry() {
  std::size_t longest = 0;
  for (const SettingRow& row : kSettings) {
    std::size_t key_length = 0;
    while (row.key[key_length] != '\0') ++key_length;
    longest = std::max(longest, key_length + std::size(" = ") - 1 + std::size("-2147483648") - 1 +
                                    std::size("\n") - 1);
  }
  return longest;
}

}  // namespace

SettingValues WidgetValues(const WidgetAccess& widgets) {
  SettingValues values{};
  for (std::size_t i = 0; i < kSettings.size(); ++i) values[i] = WidgetValue(kSettings[i], widgets);
  return values;
}

namespace {

// One update may lengthen a number that a later one shortens again, so the
// text may outgrow its buffer on the way although the result fits.  The
// updates therefore run with room for the most that all thirty can add, and
// only the result must fit.
constexpr std::size_t kRoom = kMaxTextLength + kSettings.size() * LongestAppendedEntry();

// The thirty updates in table order, in a text of kRoom bytes.  A setting
// whose key first matches something that is not its own entry (a longer
// name, a line without "=" that would write into the next entry, a comment)
// is not updated there: it gets a line of its own just after the newline that
// begins the match, where the key rule then finds it first.  Returns the
// table index of the last setting that needed such a line, if any.
std::optional<std::size_t> RunUpdates(IndexedText& text, const SettingValues& values) {
  std::optional<std::size_t> given_a_line;
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const char* match = text.Match(i);
    if (match != nullptr && !IsOwnEntry(match, kSettings[i].key)) {
      // Cannot outgrow the room: the line is shorter than an appended entry.
      (void)text.InsertEntryLine(i, values[i]);
      given_a_line = i;
      continue;
    }
    // Cannot fail: the room holds every entry appended.
    (void)text.SetValue(i, values[i]);
  }
  return given_a_line;
}

// An entry updated in place can still read another number: "+5" updated to
// -1 reads "+-1", and an "=" whose line holds no number is left alone while
// the key rule reads on into the next line.  The plug-in finds entries by the
// same rule, so such a setting gets a line of its own where the rule will find
// it first.
//
// One pass in table order is enough.  After the updates every key first
// matches its own entry.  A line given to another setting goes in just after
// that setting's first newline: the keys that match there now are those that
// begin its name, which matched there or earlier already, so no key's first
// match changes but by moving; and what any "=" reads stays as it was, since
// the bytes after that newline begin with the same name before and after.  So
// a setting that reads back, or was given its line, keeps reading back, and
// the check after the pass only guards that reasoning.
ApplyOutcome RepairReadBack(IndexedText& text, const SettingValues& values) {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (text.Read(i) == values[i]) continue;
    // Cannot outgrow the room: the text was within the limit before the line.
    (void)text.InsertEntryLine(i, values[i]);
    // Lines are only ever added, so a text past the limit stays past it.
    if (text.length() > kMaxTextLength) return {ApplyResult::kTooLong, &kSettings[i], values[i]};
  }
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (text.Read(i) != values[i]) return {ApplyResult::kNotReadBack, &kSettings[i], values[i]};
  }
  return {};
}

}  // namespace

ApplyOutcome ApplySettingValues(SettingsText& text, const SettingValues& values) {
  IndexedText work(text.c_str(), text.length(), kRoom);
  const std::optional<std::size_t> given_a_line = RunUpdates(work, values);
  if (work.length() > kMaxTextLength) {
    if (!given_a_line) return {ApplyResult::kTooLong, nullptr, 0};
    return {ApplyResult::kTooLong, &kSettings[*given_a_line], values[*given_a_line]};
  }
  const ApplyOutcome repaired = RepairReadBack(work, values);
  if (repaired.result != ApplyResult::kApplied) return repaired;
  std::memcpy(text.data(), work.c_str(), work.length() + 1);
  return {};
}

bool ApplyWidgetValues(SettingsText& text, const WidgetAccess& widgets) {
  return ApplySettingValues(text, WidgetValues(widgets)).result == ApplyResult::kApplied;
}

namespace {

std::string ApplyFailure(const std::string& path, const ApplyOutcome& outcome) {
  if (outcome.result == ApplyResult::kNotReadBack) {
    return SaveFailureMessage(path, SaveCause::kNotReadBack,
                              std::string(outcome.setting->name()) + " would read as another " +
                                  "number than " + std::to_string(outcome.value));
  }
  std::string detail = "longer than " + std::to_string(kMaxTextLength) + " bytes";
  if (outcome.setting != nullptr) {
    detail += std::string(": ") + outcome.setting->name() + " needs a line of its own to read as " +
              std::to_string(outcome.value);
  }
  return SaveFailureMessage(path, SaveCause::kTextTooLong, detail);
}

}  // namespace

SaveStatus SaveSettingsFile(const std::string& path, const WidgetAccess& widgets) {
  return SaveReadText(path, ReadSettingsTextForSave(path), widgets);
}

SaveStatus SaveSettingsFile(const std::string& path, const WidgetAccess& widgets,
                            const LoadedFile& loaded) {
  return SaveReadText(path, ReadForSave(path, loaded), widgets);
}

TextForSave ReadForSave(const std::string& path, const LoadedFile& loaded) {
  if (!loaded.file_not_read) return ReadSettingsTextForSave(path);
  // A node that is still there is refused for what it is; where it has gone
  // and nothing or an empty file stands there, there is nothing to lose.
  if (loaded.unread_error == 0) {
    TextForSave read = ReadSettingsTextForSave(path);
    if (!read.text || read.text->length() == 0) return read;
  }
  const std::string reason =
      loaded.unread_error != 0 ? ErrorText(loaded.unread_error) : "it was not a regular file";
  return {std::nullopt,
          SaveStatus::Failed(SaveFailureMessage(path, SaveCause::kNotReadAtLoad, reason)),
          {}};
}

SaveStatus SaveReadText(const std::string& path, TextForSave read, const WidgetAccess& widgets) {
  if (!read.text) return read.status;
  const ApplyOutcome applied = ApplySettingValues(*read.text, WidgetValues(widgets));
  if (applied.result != ApplyResult::kApplied) {
    return SaveStatus::Failed(ApplyFailure(path, applied));
  }
  return WriteSettingsFile(path, read.text->str(), std::move(read.file));
}

}  // namespace settings
