#include "db/sqlite/statement_shape.h"

#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>

#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/sql_tokens.h"

namespace mervox::db::sqlite {
namespace {

bool IsWordSpan(std::string_view token, std::string_view word) {
  if (token.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = token[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

// What a word means to the scan.
enum WordRole : uint8_t {
  kBars = 1,     // begins a clause where names, result columns or positions stand
  kFrees = 2,    // begins a clause where a parameter means what a literal meant
  kOperand = 4,  // an operand follows it
  kType = 8,     // a type whose length or precision follows in parentheses
};

struct Keyword {
  std::string_view word;
  uint8_t roles;
};
constexpr Keyword kKeywords[] = {
    {"SELECT", kBars},
    {"FROM", kBars},
    {"JOIN", kBars},
    {"USING", kBars},
    {"INTO", kBars},
    {"TABLE", kBars},
    {"INSERT", kBars},
    {"UPDATE", kBars},
    {"DELETE", kBars},
    {"REPLACE", kBars},
    {"UNION", kBars},
    {"EXCEPT", kBars},
    {"INTERSECT", kBars},
    {"ORDER", kBars},
    {"GROUP", kBars},
    {"PARTITION", kBars},
    {"WINDOW", kBars},
    {"RETURNING", kBars},
    {"CREATE", kBars},
    {"ALTER", kBars},
    {"DROP", kBars},
    {"PRAGMA", kBars},
    {"ATTACH", kBars},
    {"DETACH", kBars},
    {"EXEC", kBars},
    {"EXECUTE", kBars},
    {"DECLARE", kBars},
    {"WITH", kBars},
    {"WHERE", kFrees | kOperand},
    {"ON", kFrees | kOperand},
    {"HAVING", kFrees | kOperand},
    {"LIMIT", kFrees | kOperand},
    {"OFFSET", kFrees | kOperand},
    {"SET", kFrees},
    {"VALUES", kFrees},
    {"AND", kOperand},
    {"OR", kOperand},
    {"NOT", kOperand},
    {"WHEN", kOperand},
    {"THEN", kOperand},
    {"ELSE", kOperand},
    {"IS", kOperand},
    {"LIKE", kOperand},
    {"GLOB", kOperand},
    {"BETWEEN", kOperand},
    {"ESCAPE", kOperand},
    {"CASE", kOperand},
    {"CHAR", kType},
    {"VARCHAR", kType},
    {"NCHAR", kType},
    {"NVARCHAR", kType},
    {"DECIMAL", kType},
    {"NUMERIC", kType},
    {"FLOAT", kType},
    {"BINARY", kType},
    {"VARBINARY", kType},
    {"DATETIME2", kType},
    {"DATETIMEOFFSET", kType},
    {"TIME", kType},
};
constexpr size_t kLongestKeyword = 16;

// A word of up to 16 characters packed into two words (little-endian, padded
// with zeros), each byte with bit 5 off: ASCII letters of either case then
// meet, and no other byte of a word meets a letter or a digit of a keyword
// (that bit off, a digit is a control character, which no word holds).
struct Packed {
  uint64_t lo = 0, hi = 0;
  constexpr bool operator==(const Packed& o) const { return lo == o.lo && hi == o.hi; }
  constexpr size_t Slot(size_t slots) const {
    return static_cast<size_t>(((lo * 0x9E3779B97F4A7C15ull) ^ (hi * 0xC2B2AE3D27D4EB4Full)) >>
                               40) %
           slots;
  }
};

constexpr uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;

constexpr Packed Pack(std::string_view word) {
  Packed p;
  for (size_t i = 0; i < word.size(); ++i) {
    const uint64_t byte = static_cast<uint8_t>(word[i]) & 0xDF;
    if (i < 8) {
      p.lo |= byte << (8 * i);
    } else {
      p.hi |= byte << (8 * (i - 8));
    }
  }
  return p;
}

// Pack, reading 16 bytes at once when the text has them after the word.
Packed PackIn(std::string_view word, const char* text_end) {
  if (text_end - word.data() < 16) return Pack(word);
  uint64_t lo, hi;
  std::memcpy(&lo, word.data(), 8);
  std::memcpy(&hi, word.data() + 8, 8);
  const size_t n = word.size();
  auto keep = [](size_t bytes) { return bytes >= 8 ? ~0ull : (1ull << (8 * bytes)) - 1; };
  Packed p;
  p.lo = lo & kFold & keep(n);
  p.hi = n > 8 ? hi & kFold & keep(n - 8) : 0;
  return p;
}

constexpr size_t kKeywordSlots = 256;  // open addressing, a quarter full

struct KeywordTable {
  std::array<Packed, kKeywordSlots> words{};
  std::array<uint8_t, kKeywordSlots> roles{};  // 0: an empty slot
};

constexpr KeywordTable kKeywordTable = [] {
  KeywordTable table;
  for (const Keyword& keyword : kKeywords) {
    const Packed packed = Pack(keyword.word);
    size_t slot = packed.Slot(kKeywordSlots);
    while (table.roles[slot] != 0) slot = (slot + 1) % kKeywordSlots;
    table.words[slot] = packed;
    table.roles[slot] = keyword.roles;
  }
  return table;
}();

// The roles of a word (ASCII letters in any case), 0 for any other word. The
// word lies in a text that ends at text_end.
uint8_t RolesOf(std::string_view word, const char* text_end) {
  if (word.size() > kLongestKeyword) return 0;
  const Packed packed = PackIn(word, text_end);
  for (size_t slot = packed.Slot(kKeywordSlots);; slot = (slot + 1) % kKeywordSlots) {
    if (kKeywordTable.roles[slot] == 0) return 0;
    if (kKeywordTable.words[slot] == packed) return kKeywordTable.roles[slot];
  }
}

// A whole number that fits in 64 bits, as the engine reads it as an integer.
bool IsWholeNumber(std::string_view token) {
  if (token.empty() || token.size() > 19) return false;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
  }
  if (token.size() < 19) return true;
  int64_t value;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return error == std::errc() && end == token.data() + token.size();
}

// A text literal whose closing quote is its last character.
bool IsClosedText(std::string_view token) {
  if (token.size() < 2 || token.front() != '\'') return false;
  for (size_t i = 1; i < token.size(); ++i) {
    if (token[i] != '\'') continue;
    if (i + 1 < token.size() && token[i + 1] == '\'') {
      ++i;
      continue;
    }
    return i + 1 == token.size();
  }
  return false;
}

// Operators after which an operand stands (with an opening parenthesis and a
// list's comma). Every operator of two characters is one (<= >= <> != !< !> ||).
bool TakesOperandAfter(std::string_view op) {
  if (op.size() == 2) return true;
  switch (op[0]) {
    case '=':
    case '<':
    case '>':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '(':
    case ',':
    case '&':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

// Markers of the key and stand-ins of the text that BuildShape adapts: a text
// and a whole number that no batch of the library holds, one per literal.
constexpr std::string_view kTextMarker = "?'";
constexpr std::string_view kNumberMarker = "?#";
constexpr std::string_view kTextStandInHead = "'\x01";
constexpr std::string_view kTextStandInTail = "\x02'";
constexpr std::string_view kNumberStandInHead = "31415926";
constexpr size_t kNumberStandInDigits = 6;

std::string StandIn(size_t index, bool text) {
  std::string digits = std::to_string(index);
  if (text) return std::string(kTextStandInHead) + digits + std::string(kTextStandInTail);
  return std::string(kNumberStandInHead) + std::string(kNumberStandInDigits - digits.size(), '0') +
         digits;
}

// The literal whose stand-in the token is, or -1.
int StandInSlot(const Token& token, size_t count) {
  std::string_view t = token.text, digits;
  if (token.kind == TokenKind::kString && t.size() > kTextStandInHead.size() * 2 &&
      t.substr(0, kTextStandInHead.size()) == kTextStandInHead &&
      t.substr(t.size() - kTextStandInTail.size()) == kTextStandInTail) {
    digits = t.substr(kTextStandInHead.size(),
                      t.size() - kTextStandInHead.size() - kTextStandInTail.size());
  } else if (token.kind == TokenKind::kNumber &&
             t.size() == kNumberStandInHead.size() + kNumberStandInDigits &&
             t.substr(0, kNumberStandInHead.size()) == kNumberStandInHead) {
    digits = t.substr(kNumberStandInHead.size());
  } else {
    return -1;
  }
  size_t index = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || index >= count) return -1;
  // The number's width is fixed, the text's is not: only one spelling counts.
  return StandIn(index, token.kind == TokenKind::kString) == t ? static_cast<int>(index) : -1;
}

// Statements whose literals may be parameters.
bool ReadsOrWritesRows(const std::string& statement) {
  for (size_t i = 0; i < statement.size();) {
    TokenSpan t = NextToken(statement, i);
    if (t.kind == TokenKind::kWord) {
      const std::string_view word = std::string_view(statement).substr(i, t.end - i);
      for (std::string_view w : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "REPLACE"}) {
        if (IsWordSpan(word, w)) return true;
      }
      return false;
    }
    if (t.kind != TokenKind::kSpace && t.kind != TokenKind::kComment) return false;
    i = t.end;
  }
  return false;
}

}  // namespace

void ScanShape(std::string_view s, ShapeScan* out) {
  out->usable = false;
  out->key.clear();
  out->literals.clear();
  // Per level of parentheses: whether its clause bars literals, and whether it
  // holds a type's length. A level begins free; its literals are barred while
  // any level around it is.
  constexpr int kMaxDepth = 64;
  bool level_bars[kMaxDepth];
  bool type_args[kMaxDepth];
  int depth = 0, deeper = 0;  // levels past kMaxDepth bar their literals
  int barring = 1;            // levels of 0..depth that bar
  level_bars[0] = true;       // until a clause says otherwise
  type_args[0] = false;
  auto set_bars = [&](bool bars) {
    if (deeper > 0 || level_bars[depth] == bars) return;
    barring += bars ? 1 : -1;
    level_bars[depth] = bars;
  };
  // The significant token before the current one: an operand may follow it.
  bool after_operator = false;
  bool after_type = false;  // it was a type name
  // A literal that may be a parameter, decided at the next significant token.
  bool pending = false;
  ShapeLiteral candidate;
  size_t flushed = 0;  // the text up to here is in the key (once it has a literal)
  auto decide = [&](bool next_allows) {
    if (!pending) return;
    pending = false;
    if (!next_allows) return;
    out->key.append(s.substr(flushed, candidate.begin - flushed));
    out->key.append(candidate.text ? kTextMarker : kNumberMarker);
    flushed = candidate.end;
    out->literals.push_back(candidate);
  };
  for (size_t i = 0; i < s.size();) {
    const TokenSpan t = NextToken(s, i);
    const std::string_view token = s.substr(i, t.end - i);
    const size_t begin = i;
    i = t.end;
    switch (t.kind) {
      case TokenKind::kSpace:
      case TokenKind::kComment:
        continue;
      case TokenKind::kString:
      case TokenKind::kNumber: {
        // After a literal, another literal is an alias or worse.
        decide(false);
        const bool text = t.kind == TokenKind::kString;
        if (barring == 0 && deeper == 0 && !type_args[depth] && after_operator &&
            // The lexer ends a text before the end only at its closing quote.
            (text ? t.end < s.size() || IsClosedText(token) : IsWholeNumber(token)) &&
            t.end <= UINT32_MAX) {
          pending = true;
          candidate =
              ShapeLiteral{static_cast<uint32_t>(begin), static_cast<uint32_t>(t.end), text};
        }
        after_operator = after_type = false;
        continue;
      }
      case TokenKind::kQuotedName:
        decide(false);
        after_operator = after_type = false;
        continue;
      case TokenKind::kWord: {
        // Parameters of the batch's own: no shape.
        if (token[0] == '@' || token[0] == '#') {
          out->key.clear();
          out->literals.clear();
          return;
        }
        decide(true);
        const uint8_t roles = RolesOf(token, s.data() + s.size());
        if (roles & kBars) set_bars(true);
        if (roles & kFrees) set_bars(false);
        after_operator = (roles & kOperand) != 0;
        after_type = (roles & kType) != 0;
        continue;
      }
      case TokenKind::kOp:
        break;
    }
    const char op = token.size() == 1 ? token[0] : '\0';
    if (op == '?' || op == ':' || op == '$') {
      out->key.clear();
      out->literals.clear();
      return;
    }
    // Before a call's parenthesis or a qualifier's point, a literal is no operand.
    decide(op != '(' && op != '.');
    if (op == '(') {
      if (deeper > 0 || depth + 1 == kMaxDepth) {
        ++deeper;
      } else {
        ++depth;
        level_bars[depth] = false;
        type_args[depth] = after_type;
      }
    } else if (op == ')') {
      if (deeper > 0) {
        --deeper;
      } else if (depth > 0) {
        if (level_bars[depth]) --barring;
        --depth;
      }
    } else if (op == ';' && depth == 0) {
      set_bars(true);
    }
    after_operator = TakesOperandAfter(token);
    after_type = false;
  }
  decide(true);
  out->usable = true;
  if (!out->literals.empty()) out->key.append(s.substr(flushed));
}

std::string_view TextLiteralValue(std::string_view token, std::string* scratch) {
  std::string_view inner = token.substr(1, token.size() - 2);
  if (inner.find('\'') == std::string_view::npos) return inner;
  scratch->clear();
  for (size_t i = 0; i < inner.size(); ++i) {
    scratch->push_back(inner[i]);
    if (inner[i] == '\'') ++i;  // the second of a doubled quote
  }
  return *scratch;
}

int64_t NumberLiteralValue(std::string_view token) {
  int64_t value = 0;
  std::from_chars(token.data(), token.data() + token.size(), value);
  return value;
}

std::string ShapedStatement::Text(std::string_view tsql,
                                  const std::vector<ShapeLiteral>& literals) const {
  size_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  for (uint32_t slot : slots) size += literals[slot].end - literals[slot].begin;
  std::string out;
  out.reserve(size);
  for (size_t k = 0; k < slots.size(); ++k) {
    const ShapeLiteral& literal = literals[slots[k]];
    out += pieces[k];
    out += tsql.substr(literal.begin, literal.end - literal.begin);
  }
  out += pieces.back();
  return out;
}

std::string Shape::Text(std::string_view tsql, const std::vector<ShapeLiteral>& literals) const {
  std::string out;
  for (const ShapedStatement& statement : statements) {
    if (!out.empty()) out += ";\n";
    out += statement.Text(tsql, literals);
  }
  return out;
}

std::shared_ptr<Shape> BuildShape(std::string_view tsql, const ShapeScan& scan, int* adaptations) {
  const size_t count = scan.literals.size();
  if (count >= 1000000) return nullptr;  // past what the stand-ins can number
  std::string stand_ins;
  size_t last = 0;
  for (size_t k = 0; k < count; ++k) {
    const ShapeLiteral& literal = scan.literals[k];
    stand_ins.append(tsql.substr(last, literal.begin - last));
    stand_ins.append(StandIn(k, literal.text));
    last = literal.end;
  }
  stand_ins.append(tsql.substr(last));

  ++*adaptations;
  const AdaptedBatch adapted = AdaptBatch(stand_ins);
  auto shape = std::make_shared<Shape>();
  shape->uses_catalogue = adapted.uses_catalogue;
  shape->refused = adapted.refused;
  std::vector<int> seen(count, 0);
  for (const std::string& text : adapted.statements) {
    ShapedStatement statement;
    std::string piece;
    const bool rows = ReadsOrWritesRows(text);
    for (const Token& token : Tokenize(text)) {
      const int slot = StandInSlot(token, count);
      if (slot < 0) {
        piece += token.text;
        statement.sql += token.text;
        continue;
      }
      if (!rows) return nullptr;
      ++seen[slot];
      statement.pieces.push_back(std::move(piece));
      piece.clear();
      statement.slots.push_back(static_cast<uint32_t>(slot));
      statement.sql += "?" + std::to_string(statement.slots.size());
    }
    statement.pieces.push_back(std::move(piece));
    shape->statements.push_back(std::move(statement));
  }
  for (int n : seen) {
    if (n != 1) return nullptr;
  }
  // The literals put back must give what the dialect makes of the batch.
  ++*adaptations;
  const AdaptedBatch direct = AdaptBatch(tsql);
  if (direct.statements.size() != shape->statements.size() ||
      direct.uses_catalogue != shape->uses_catalogue || direct.refused != shape->refused) {
    return nullptr;
  }
  for (size_t k = 0; k < direct.statements.size(); ++k) {
    if (shape->statements[k].Text(tsql, scan.literals) != direct.statements[k]) return nullptr;
  }
  return shape;
}

}  // namespace mervox::db::sqlite
