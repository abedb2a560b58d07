// The cut of a style sheet to the rules that can apply to a program's nodes:
// which selectors can match, a small sheet against its kept and dropped
// parts, and sheets it refuses.
#include "css_subset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "files.h"

namespace {

using css_subset::Filter;
using css_subset::ParseVocabulary;
using css_subset::SelectorCanMatch;

std::string Fixture(const std::string& name) { return testkit::Fixture("css/" + name); }

const css_subset::Vocabulary& Nodes() {
  static const css_subset::Vocabulary nodes = ParseVocabulary(Fixture("nodes.txt"));
  return nodes;
}

struct SelectorCase {
  const char* selector;
  bool can_match;
};

void PrintTo(const SelectorCase& c, std::ostream* os) { *os << '"' << c.selector << '"'; }

class Selector : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(Selector, CanMatchOnlyWhereEveryCompoundHasANode) {
  EXPECT_EQ(SelectorCanMatch(GetParam().selector, Nodes()), GetParam().can_match);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Selector,
    ::testing::Values(
        // Names, classes and ids of one node.
        SelectorCase{"button", true}, SelectorCase{"headerbar", false},
        SelectorCase{"button.text-button", true}, SelectorCase{"button.titlebutton", false},
        SelectorCase{".flat", true}, SelectorCase{".titlebutton", false}, SelectorCase{"*", true},
        SelectorCase{"*.flat", true}, SelectorCase{"window#main", true},
        SelectorCase{"window#other", false}, SelectorCase{"#main", true},
        SelectorCase{"button#main", false},
        // Classes that no single node has together.
        SelectorCase{".flat.text-button", true}, SelectorCase{".flat.combo", false},
        // Every compound of a combination must have a node.
        SelectorCase{"box > button label", true}, SelectorCase{"box > headerbar label", false},
        SelectorCase{"box.linked + entry.combo", true}, SelectorCase{"label ~ headerbar", false},
        SelectorCase{"box>button", true}, SelectorCase{"box>headerbar", false},
        // States and :not() never rule a node out; what is inside :not() is
        // not a compound of the selector.
        SelectorCase{"button:hover:active:backdrop", true},
        SelectorCase{"button:not(.titlebutton)", true},
        SelectorCase{"headerbar:not(button)", false},
        SelectorCase{"button:nth-child(2n+1) label", true}, SelectorCase{"label:dir(rtl)", true},
        // What the reader cannot judge keeps the rule.
        SelectorCase{"label::selection", true}, SelectorCase{"button[flat]", true},
        SelectorCase{"GtkButton", true}, SelectorCase{"button | label", true}));

TEST(Filter, KeepsTheRulesThatCanApplyAndListsTheRest) {
  const css_subset::Subset subset = Filter(Fixture("sheet.css"), Nodes());
  EXPECT_EQ(subset.kept, Fixture("sheet.kept.css"));
  EXPECT_EQ(subset.dropped, Fixture("sheet.dropped.txt"));
  EXPECT_EQ(subset.kept_rules, 9);
  EXPECT_EQ(subset.dropped_rules, 4);
  EXPECT_EQ(subset.dropped_selectors, 5);
  EXPECT_EQ(subset.dropped_keyframes, 1);
}

TEST(Filter, KeepsASheetWhoseRulesAllApplyAsItIs) {
  const char sheet[] = "@define-color fg #000;\nbutton { color: @fg; }\nlabel { margin: 0; }\n";
  const css_subset::Subset subset = Filter(sheet, Nodes());
  EXPECT_EQ(subset.kept, sheet);
  EXPECT_EQ(subset.dropped, "");
}

class BrokenSheet : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenSheet, IsRefused) { EXPECT_THROW(Filter(GetParam(), Nodes()), std::invalid_argument); }

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSheet,
                         ::testing::Values("button { color: red;", "/* never closed",
                                           "button { content: \"} ; }", "button",
                                           "label } button { }", "@media screen { label { }",
                                           "@define-color fg #000"));

TEST(Vocabulary, RefusesAWordThatIsNeitherClassNorId) {
  EXPECT_THROW(ParseVocabulary("button .flat text-button\n"), std::invalid_argument);
}

}  // namespace
