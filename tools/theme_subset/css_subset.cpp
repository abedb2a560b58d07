/*
 * Cuts a style sheet down to the rules whose selectors could match some node of a vocabulary, and
 * lists what was left out. Filter() has a Filterer split the sheet into pieces, judging each
 * rule's selectors with SelectorCanMatch() on the way, and renders the pieces afterwards.
 * Animations wait for that second step, because a rule further down may still name them; the text
 * of all kept blocks is gathered for this. Selector syntax the reader does not know keeps its
 * rule, while a sheet with broken structure throws std::invalid_argument. The scanning helpers
 * step over comments and strings as units, so that braces and commas inside them do not count.
 */
#include "css_subset.h"

#include <cctype>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace css_subset {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Letters, digits, '-', '_' and anything outside ASCII.
bool IsNameChar(char c) {
  // std::isalnum is undefined for a negative char, hence the cast. Bytes from 0x80 up are parts of
  // UTF-8 characters, which CSS allows in names.
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '-' || c == '_' || u >= 0x80;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The index just past the comment or string that starts at `pos`, or `pos`
// when none starts there.
size_t SkipCommentOrString(std::string_view text, size_t pos) {
  if (text.compare(pos, 2, "/*") == 0) {
    const size_t end = text.find("*/", pos + 2);
    if (end == std::string_view::npos) throw std::invalid_argument("unterminated comment");
    return end + 2;
  }
  const char quote = text[pos];
  if (quote != '"' && quote != '\'') return pos;
  for (size_t i = pos + 1; i < text.size(); ++i) {
    // The character after a backslash is skipped unseen, so an escaped quote does not close the
    // string and an escaped line break does not end it in error.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    } else if (text[i] == '\n') {
      break;
    }
  }
  throw std::invalid_argument("unterminated string");
}

// The text without its comments; a comment between two words parts them.
std::string WithoutComments(std::string_view text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t next = SkipCommentOrString(text, pos);
    if (next == pos) {
      out += text[pos++];
    } else {
      out += text[pos] == '/' ? std::string_view(" ") : text.substr(pos, next - pos);
      pos = next;
    }
  }
  return out;
}

// The index of the first of `stops` at `pos` or after, outside comments,
// strings and brackets; npos when there is none.
size_t FindTopLevel(std::string_view text, size_t pos, std::string_view stops) {
  // Round and square brackets share one depth. The stop is tested before the depth changes, so a
  // bracket can itself be a stop, as SkipBrackets() needs. In ":not(a, b), c" a search for ","
  // finds the second comma.
  int depth = 0;
  while (pos < text.size()) {
    const size_t next = SkipCommentOrString(text, pos);
    if (next != pos) {
      pos = next;
      continue;
    }
    const char c = text[pos];
    if (depth == 0 && stops.find(c) != std::string_view::npos) return pos;
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    ++pos;
  }
  return std::string_view::npos;
}

// The index just past the '}' that closes the block opened at `open`.
size_t BlockEnd(std::string_view text, size_t open) {
  // text[open] must be the '{' itself, which brings the depth to 1. For "{a{b}c}" the inner '}'
  // only lowers it from 2 to 1, and the result is 7.
  int depth = 0;
  size_t pos = open;
  while (pos < text.size()) {
    const size_t next = SkipCommentOrString(text, pos);
    if (next != pos) {
      pos = next;
      continue;
    }
    if (text[pos] == '{') ++depth;
    if (text[pos] == '}' && --depth == 0) return pos + 1;
    ++pos;
  }
  throw std::invalid_argument("unclosed block");
}

// Splits at the commas outside brackets and strings and leaves out empty parts, such as the one
// after a trailing comma. The parts are copies, so they stay valid when the caller's prelude is a
// temporary string.
std::vector<std::string> SplitSelectors(std::string_view prelude) {
  std::vector<std::string> selectors;
  size_t start = 0;
  for (;;) {
    const size_t comma = FindTopLevel(prelude, start, ",");
    const std::string_view one =
        Trim(prelude.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!one.empty()) selectors.emplace_back(one);
    if (comma == std::string_view::npos) return selectors;
    start = comma + 1;
  }
}

// The part of a selector between two combinators: "button.flat#main" gives the name "button", the
// class "flat" and the id "main". Pseudo-classes and attributes are not recorded, as they rule
// nothing out.
struct Compound {
  std::string name;  // empty or "*": any
  std::vector<std::string> classes;
  std::vector<std::string> ids;
};

// All classes and ids must belong to this one kind; a compound without either fits every kind.
bool KindHas(const NodeKind& kind, const Compound& compound) {
  for (const std::string& c : compound.classes)
    if (kind.classes.count(c) == 0) return false;
  for (const std::string& id : compound.ids)
    if (kind.ids.count(id) == 0) return false;
  return true;
}

bool CompoundCanMatch(const Compound& compound, const Vocabulary& vocabulary) {
  if (compound.name.empty() || compound.name == "*") {
    // Without a name, a single kind still has to satisfy the whole compound: ".flat.combo" fails
    // when one kind has "flat" and only another has "combo".
    for (const auto& entry : vocabulary)
      if (KindHas(entry.second, compound)) return true;
    return false;
  }
  // A type name (GtkButton) matches by the widget's class and its parents:
  // nothing here can tell.
  if (std::isupper(static_cast<unsigned char>(compound.name[0]))) return true;
  const auto kind = vocabulary.find(compound.name);
  return kind != vocabulary.end() && KindHas(kind->second, compound);
}

// Moves `pos` past the name. When no name starts there, the result is empty and `pos` stays, which
// is how ".flat" gets a compound without a name.
std::string ReadName(std::string_view text, size_t& pos) {
  const size_t start = pos;
  while (pos < text.size() && IsNameChar(text[pos])) ++pos;
  return std::string(text.substr(start, pos - start));
}

// Past the balanced brackets that open at `pos`.
size_t SkipBrackets(std::string_view text, size_t pos) {
  // The search starts behind the opening bracket, so its partner is met at depth 0 while inner
  // pairs are stepped over. An unclosed bracket takes the rest of the text.
  const size_t close = FindTopLevel(text, pos + 1, text[pos] == '(' ? ")" : "]");
  return close == std::string_view::npos ? text.size() : close + 1;
}

}  // namespace

// Each line holds a node name followed by its classes and ids, as in "button .flat #main". Blank
// lines and lines starting with "//" are skipped.
Vocabulary ParseVocabulary(std::string_view text) {
  Vocabulary vocabulary;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name) || name.rfind("//", 0) == 0) continue;
    // The lookup creates the entry, so a name alone on its line is known too. A name that comes
    // again adds to the same sets, and its lines are then judged as one kind.
    NodeKind& kind = vocabulary[name];
    std::string word;
    while (words >> word) {
      // The size test makes a lone "." or "#" an error instead of an empty name.
      if (word.size() > 1 && word[0] == '.') {
        kind.classes.insert(word.substr(1));
      } else if (word.size() > 1 && word[0] == '#') {
        kind.ids.insert(word.substr(1));
      } else {
        throw std::invalid_argument("neither a class nor an id: " + word);
      }
    }
  }
  return vocabulary;
}

// Expects one selector without commas or comments. Each compound is judged by itself and
// combinators only separate them: "box > button label" needs the three kinds to exist, not to be
// nested that way. True therefore means "may match". A single impossible compound is enough for
// false.
bool SelectorCanMatch(std::string_view selector, const Vocabulary& vocabulary) {
  size_t pos = 0;
  while (pos < selector.size()) {
    while (pos < selector.size() && (IsSpace(selector[pos]) || selector[pos] == '>' ||
                                     selector[pos] == '+' || selector[pos] == '~'))
      ++pos;
    if (pos == selector.size()) break;
    Compound compound;
    if (selector[pos] == '*') {
      compound.name = "*";
      ++pos;
    } else {
      compound.name = ReadName(selector, pos);
    }
    // Reads the rest of the compound up to a space or combinator. Each round consumes at least one
    // character or returns, so the loops cannot stall on an unexpected one.
    while (pos < selector.size() && !IsSpace(selector[pos]) &&
           std::string_view(">+~").find(selector[pos]) == std::string_view::npos) {
      const char c = selector[pos];
      if (c == '.' || c == '#') {
        ++pos;
        std::string name = ReadName(selector, pos);
        (c == '.' ? compound.classes : compound.ids).push_back(std::move(name));
      } else if (c == ':') {
        // Pseudo-classes are states or places (every one can occur) and
        // :not() can hold for any node; pseudo-elements are kept alike.
        while (pos < selector.size() && selector[pos] == ':') ++pos;
        // The name is read only to get past it. The brackets are skipped as a whole, so the class
        // in ":not(.titlebutton)" is not demanded of the node.
        ReadName(selector, pos);
        if (pos < selector.size() && selector[pos] == '(') pos = SkipBrackets(selector, pos);
      } else if (c == '[') {
        pos = SkipBrackets(selector, pos);
      } else {
        // Nothing this reader knows: keep the rule rather than guess.
        return true;
      }
    }
    if (!CompoundCanMatch(compound, vocabulary)) return false;
  }
  return true;
}

namespace {

// One statement of the output: verbatim text, a @keyframes block decided at
// the end, or a block of nested statements (@media) kept when not empty.
struct Piece {
  std::string text;           // verbatim, or the block's prelude
  std::string keyframes;      // the animation's name, for a @keyframes
  std::vector<Piece> nested;  // for a block of rules
  bool is_block = false;
};

// Statements() must have gone through the whole sheet before Render() or CountUnusedKeyframes()
// runs, because both ask which animations the kept blocks name. The vocabulary is held by
// reference and must outlive the object.
class Filterer {
 public:
  explicit Filterer(const Vocabulary& vocabulary) : vocabulary_(vocabulary) {}

  // Also runs on the inside of @media and @supports blocks, where rules add to the same counts and
  // the same kept text as those outside. Comments between statements are dropped here.
  std::vector<Piece> Statements(std::string_view text) {
    std::vector<Piece> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t next = SkipCommentOrString(text, pos);
      if (next != pos && text[pos] == '/') {
        pos = next;
        continue;
      }
      if (IsSpace(text[pos])) {
        ++pos;
        continue;
      }
      if (text[pos] == '@') {
        pos = AtRule(text, pos, pieces);
      } else {
        pos = QualifiedRule(text, pos, pieces);
      }
    }
    return pieces;
  }

  std::string Render(const std::vector<Piece>& pieces) const {
    std::string out;
    for (const Piece& piece : pieces) {
      if (piece.is_block) {
        // The inside is rendered first, so a block that lost all its rules and animations
        // disappears along with its prelude.
        const std::string inner = Render(piece.nested);
        if (!inner.empty()) out += piece.text + " {\n" + inner + "}\n";
      } else if (!piece.keyframes.empty()) {
        if (NamedByKeptRule(piece.keyframes)) out += piece.text + "\n";
      } else {
        out += piece.text + "\n";
      }
    }
    return out;
  }

  // The animations no kept rule names, for the review list.
  void CountUnusedKeyframes(const std::vector<Piece>& pieces, Subset& subset) const {
    for (const Piece& piece : pieces) {
      // Animations inside @media or @supports are listed as well, before any that follow the
      // block.
      CountUnusedKeyframes(piece.nested, subset);
      if (!piece.keyframes.empty() && !NamedByKeptRule(piece.keyframes)) {
        ++subset.dropped_keyframes;
        subset.dropped += "keyframes: " + piece.keyframes + "\n";
      }
    }
  }

  Subset& subset() { return subset_; }

 private:
  size_t AtRule(std::string_view text, size_t pos, std::vector<Piece>& pieces) {
    size_t name_end = pos + 1;
    const std::string name = ReadName(text, name_end);
    // Whichever comes first decides the form: a ';' ends a statement without a block, such as
    // @define-color, and a '{' opens one.
    const size_t stop = FindTopLevel(text, pos, ";{");
    if (stop == std::string_view::npos) throw std::invalid_argument("unended @" + name);
    if (text[stop] == ';') {
      pieces.push_back({std::string(Trim(text.substr(pos, stop + 1 - pos))), {}, {}, false});
      return stop + 1;
    }
    const size_t end = BlockEnd(text, stop);
    const std::string prelude = WithoutComments(Trim(text.substr(pos, stop - pos)));
    if (name == "media" || name == "supports") {
      Piece block{prelude, {}, {}, true};
      // BlockEnd() returns the index past the '}', so the range from stop + 1 to end - 1 is the
      // content without its braces.
      block.nested = Statements(text.substr(stop + 1, end - 1 - (stop + 1)));
      pieces.push_back(std::move(block));
    } else if (name == "keyframes") {
      // Steps over '@' and the word, 10 characters for "@keyframes", and then over spaces to the
      // animation's name. A name in quotes reads as empty, and the piece is then kept like
      // verbatim text.
      size_t at = 1 + name.size();
      while (at < prelude.size() && IsSpace(prelude[at])) ++at;
      pieces.push_back({prelude + " " + std::string(text.substr(stop, end - stop)),
                        ReadName(prelude, at),
                        {},
                        false});
    } else {
      pieces.push_back({std::string(text.substr(pos, end - pos)), {}, {}, false});
    }
    return end;
  }

  size_t QualifiedRule(std::string_view text, size_t pos, std::vector<Piece>& pieces) {
    // '}' is among the stops so that a stray closing brace, as in "label } button { }", is refused
    // rather than read as part of a selector.
    const size_t open = FindTopLevel(text, pos, "{}");
    if (open == std::string_view::npos || text[open] == '}')
      throw std::invalid_argument("a rule without a block");
    const size_t end = BlockEnd(text, open);
    const std::string block(text.substr(open, end - open));
    std::string kept, dropped;
    for (const std::string& selector :
         SplitSelectors(WithoutComments(text.substr(pos, open - pos))))
      (SelectorCanMatch(selector, vocabulary_) ? kept : dropped) += selector + ", ";
    // A rule that loses all its selectors is listed once as a rule; its selectors do not add to
    // dropped_selectors. Its block stays out of kept_blocks_, so it keeps no animation alive.
    if (kept.empty()) {
      ++subset_.dropped_rules;
      subset_.dropped += "rule: " + dropped.substr(0, dropped.size() - 2) + "\n";
      return end;
    }
    // Both lists were built with ", " after each selector; this cuts the last one off.
    kept.resize(kept.size() - 2);
    if (!dropped.empty()) {
      // The trailing ", " is harmless here, since SplitSelectors() leaves out the empty part after
      // it.
      for (const std::string& one : SplitSelectors(dropped)) {
        ++subset_.dropped_selectors;
        subset_.dropped += "selector: " + one + "  (rule kept for: " + kept + ")\n";
      }
    }
    ++subset_.kept_rules;
    kept_blocks_ += block;
    kept_blocks_ += '\n';
    pieces.push_back({kept + " " + block, {}, {}, false});
    return end;
  }

  // Looks for the name as a whole word: "spin" is not found in "spin-fast" or "my-spin", and the
  // search goes on behind such a hit. Any place in a block counts, even a comment, so an animation
  // may be kept without need. The name must not be empty, which both callers check.
  bool NamedByKeptRule(const std::string& name) const {
    for (size_t at = kept_blocks_.find(name); at != std::string::npos;
         at = kept_blocks_.find(name, at + 1)) {
      const bool starts = at == 0 || !IsNameChar(kept_blocks_[at - 1]);
      const size_t after = at + name.size();
      if (starts && (after == kept_blocks_.size() || !IsNameChar(kept_blocks_[after]))) return true;
    }
    return false;
  }

  const Vocabulary& vocabulary_;
  Subset subset_;
  // The blocks of all kept rules, braces included, one after the other; only NamedByKeptRule()
  // reads it.
  std::string kept_blocks_;
};

}  // namespace

Subset Filter(std::string_view sheet, const Vocabulary& vocabulary) {
  Filterer filterer(vocabulary);
  const std::vector<Piece> pieces = filterer.Statements(sheet);
  // Taken after Statements(), when the rule and selector counts are final. The kept text and the
  // unused animations are then added to this copy.
  Subset subset = filterer.subset();
  subset.kept = filterer.Render(pieces);
  filterer.CountUnusedKeyframes(pieces, subset);
  return subset;
}

}  // namespace css_subset
