// Cuts a GTK style sheet down to the rules that can apply to the nodes a
// program can show.  A rule is dropped only when one of its compound
// selectors asks for a node name, class or name that no node of the program
// ever has; pseudo-classes (every state) and :not() never drop a rule.  So a
// dropped rule matches no node of the program in any state, and the rules
// kept apply in their order, as in the whole sheet.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace css_subset {

// What one node name may carry: every class and name (CSS id) that any node
// of that name may have.
struct NodeKind {
  std::set<std::string> classes;
  std::set<std::string> ids;
};

// Node name to what it may carry.
using Vocabulary = std::map<std::string, NodeKind>;

// Reads lines "name .class ... #id ...", several lines per name adding up;
// blank lines and lines starting with "//" are skipped.  Throws
// std::invalid_argument on a word that is neither a class nor an id.
Vocabulary ParseVocabulary(std::string_view text);

// Whether `selector` (one complex selector, no commas) can match a node.
bool SelectorCanMatch(std::string_view selector, const Vocabulary& vocabulary);

struct Subset {
  std::string kept;     // the sheet to load
  std::string dropped;  // one line per dropped rule or selector, for review
  int kept_rules = 0;
  int dropped_rules = 0;      // rules none of whose selectors can match
  int dropped_selectors = 0;  // selectors taken out of rules that stay
  int dropped_keyframes = 0;  // animations no kept rule names
};

// Throws std::invalid_argument on a sheet whose blocks do not close.
Subset Filter(std::string_view sheet, const Vocabulary& vocabulary);

}  // namespace css_subset
