#include "db/sqlite_dialect/dialect.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "db/sqlite_dialect/functions.h"
#include "db/sqlite_dialect/sql_tokens.h"

namespace mervox::db::sqlite {
namespace {

using Tokens = std::vector<Token>;

bool IsAnyWord(const Token& t, std::initializer_list<std::string_view> words) {
  for (auto w : words) {
    if (IsWord(t, w)) return true;
  }
  return false;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string QuoteText(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Words that begin a statement when they begin a line outside parentheses.
bool IsStatementKeyword(const Token& t) {
  return IsAnyWord(t, {"SELECT", "INSERT", "UPDATE", "DELETE", "SET", "DECLARE", "IF", "EXEC",
                       "EXECUTE", "RETURN", "CREATE", "DROP", "ALTER", "TRUNCATE", "BEGIN",
                       "COMMIT", "ROLLBACK", "PRINT", "WHILE"});
}

// Words that cannot end an operand (so a '+' after them is a sign).
bool IsOperatorWord(const Token& t) {
  return IsAnyWord(
      t, {"AND",    "OR",     "NOT",      "ON",   "WHEN",   "THEN",  "ELSE",   "AS",   "IN",
          "IS",     "LIKE",   "BETWEEN",  "CASE", "SELECT", "WHERE", "FROM",   "SET",  "BY",
          "VALUES", "HAVING", "DISTINCT", "TOP",  "UNION",  "ALL",   "EXISTS", "JOIN", "RETURN"});
}

// What a statement has shown so far at depth 0: tells a keyword at the start
// of a line that continues it (UPDATE t / SET ..., INSERT INTO t (...) / SELECT,
// ... UNION / SELECT) from one that begins the next statement.
class StatementShape {
 public:
  void Add(const Token& t, int depth) {
    if (!t.Significant()) return;
    if (first_.empty() && t.kind == TokenKind::kWord) first_ = Lower(t.text);
    if (depth == 0) {
      if (IsWord(t, "SET")) seen_set_ = true;
      if (IsAnyWord(t, {"VALUES", "SELECT", "DEFAULT"})) seen_source_ = true;
      if (IsAnyWord(t, {"SELECT", "INSERT", "UPDATE", "DELETE"})) seen_main_ = true;
    }
    prev_ = t;
    empty_ = false;
  }
  bool Empty() const { return empty_; }
  bool Continues(const Token& keyword) const {
    if (IsWord(keyword, "SET")) return first_ == "update" && !seen_set_;
    if (IsWord(keyword, "SELECT")) {
      if (first_ == "insert" && !seen_source_) return true;
      if (IsAnyWord(prev_, {"UNION", "ALL", "EXCEPT", "INTERSECT"})) return true;
    }
    if (first_ == "with" && !seen_main_ &&
        IsAnyWord(keyword, {"SELECT", "INSERT", "UPDATE", "DELETE"})) {
      return true;
    }
    return false;
  }

 private:
  std::string first_;
  bool seen_set_ = false, seen_source_ = false, seen_main_ = false, empty_ = true;
  Token prev_{TokenKind::kSpace, ""};
};

std::vector<Tokens> SplitStatements(const Tokens& tokens) {
  std::vector<Tokens> out;
  Tokens current;
  StatementShape shape;
  int depth = 0;
  bool line_start = true;
  auto flush = [&] {
    out.push_back(std::move(current));
    current.clear();
    shape = StatementShape();
    depth = 0;
  };
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::kSpace || t.kind == TokenKind::kComment) {
      if (t.text.find('\n') != std::string::npos) line_start = true;
      current.push_back(t);
      continue;
    }
    if (depth == 0 && IsOp(t, ";")) {
      flush();
      line_start = false;
      continue;
    }
    if (depth == 0 && line_start && IsStatementKeyword(t) && !shape.Empty() &&
        !shape.Continues(t)) {
      flush();
    }
    line_start = false;
    current.push_back(t);
    shape.Add(t, depth);
    if (IsOp(t, "(")) ++depth;
    if (IsOp(t, ")") && depth > 0) --depth;
  }
  flush();
  return out;
}

// The rewrites of one statement, on its tokens.
class StatementRewriter {
 public:
  explicit StatementRewriter(Tokens tokens) : t_(std::move(tokens)) {
    SeparateNumbers();
    for (size_t i = 0; i < t_.size(); ++i) {
      if (t_[i].Significant()) sig_.push_back(i);
    }
    n_ = static_cast<int>(sig_.size());
    match_.assign(n_, -1);
    std::vector<int> open;
    for (int k = 0; k < n_; ++k) {
      if (IsOp(S(k), "(")) open.push_back(k);
      if (IsOp(S(k), ")") && !open.empty()) {
        match_[k] = open.back();
        match_[open.back()] = k;
        open.pop_back();
      }
    }
  }

  bool Blank() const { return n_ == 0; }
  bool IsNoCount() const {
    return n_ == 3 && IsWord(S(0), "SET") && IsWord(S(1), "NOCOUNT") &&
           IsAnyWord(S(2), {"ON", "OFF"});
  }

  void Concatenation();
  void Functions(bool* uses_catalogue);
  void OrderByCollation();
  void Top();
  // "IN ()": SQL Server's syntax error, the engine's constant false.
  bool HasEmptyInList() const {
    for (int k = 0; k + 2 < n_; ++k) {
      if (IsWord(S(k), "IN") && IsOp(S(k + 1), "(") && IsOp(S(k + 2), ")")) return true;
    }
    return false;
  }

  std::string Text() const {
    size_t b = 0, e = t_.size();
    while (b < e && t_[b].kind == TokenKind::kSpace) ++b;
    while (e > b && t_[e - 1].kind == TokenKind::kSpace) --e;
    std::string out;
    for (size_t i = b; i < e; ++i) out += t_[i].text;
    return out;
  }

 private:
  struct Span {
    int b, e;  // significant positions, inclusive; empty when b > e
  };
  enum class Kind { kOther, kText, kNumber };

  const Token& S(int k) const { return t_[sig_[k]]; }
  Token& S(int k) { return t_[sig_[k]]; }

  // "5AND" -> "5 AND": the engine refuses a number run into a word.
  void SeparateNumbers() {
    for (size_t i = 0; i + 1 < t_.size(); ++i) {
      if (t_[i].kind == TokenKind::kNumber && t_[i + 1].kind == TokenKind::kWord) {
        t_.insert(t_.begin() + static_cast<long>(i) + 1, Token{TokenKind::kSpace, " "});
      }
    }
  }

  bool IsName(int k) const {
    return (S(k).kind == TokenKind::kWord && !IsOperatorWord(S(k))) ||
           S(k).kind == TokenKind::kQuotedName;
  }
  bool EndsOperand(int k) const {
    switch (S(k).kind) {
      case TokenKind::kString:
      case TokenKind::kNumber:
      case TokenKind::kQuotedName:
        return true;
      case TokenKind::kWord:
        return !IsOperatorWord(S(k));
      case TokenKind::kOp:
        return IsOp(S(k), ")");
      default:
        return false;
    }
  }
  Span LeftOperand(int k) const;
  Span RightOperand(int k) const;
  Kind OperandKind(Span s) const;
  bool SpanIsText(Span s) const;
  Kind CallKind(int name, int close) const;
  bool HandsOnAColumn(int name, int close) const;

  Tokens t_;
  std::vector<size_t> sig_;  // indices into t_ of the significant tokens
  std::vector<int> match_;   // per significant position: the matching parenthesis, or -1
  std::vector<bool> concat_;
  int n_ = 0;
};

StatementRewriter::Span StatementRewriter::LeftOperand(int k) const {
  int e = k - 1, b = e;
  if (IsOp(S(e), ")") && match_[e] >= 0) {
    b = match_[e];
    if (b > 0 && S(b - 1).kind == TokenKind::kWord && !IsOperatorWord(S(b - 1))) --b;
  } else {
    while (b >= 2 && IsOp(S(b - 1), ".") && IsName(b - 2)) b -= 2;
  }
  return {b, e};
}

StatementRewriter::Span StatementRewriter::RightOperand(int k) const {
  int b = k + 1;
  if (b >= n_) return {b, b - 1};
  int e = b;
  if (IsOp(S(b), "(") && match_[b] >= 0) {
    e = match_[b];
  } else if (IsName(b)) {
    while (e + 2 < n_ && IsOp(S(e + 1), ".") && IsName(e + 2)) e += 2;
    if (e + 1 < n_ && IsOp(S(e + 1), "(") && match_[e + 1] >= 0) e = match_[e + 1];
  }
  return {b, e};
}

StatementRewriter::Kind StatementRewriter::OperandKind(Span s) const {
  if (s.b > s.e) return Kind::kOther;
  if (s.b == s.e) {
    if (S(s.b).kind == TokenKind::kString) return Kind::kText;
    if (S(s.b).kind == TokenKind::kNumber) return Kind::kNumber;
    return Kind::kOther;
  }
  if (IsOp(S(s.b), "(") && match_[s.b] == s.e) {
    return SpanIsText({s.b + 1, s.e - 1}) ? Kind::kText : Kind::kOther;
  }
  if (S(s.b).kind == TokenKind::kWord && IsOp(S(s.b + 1), "(") && match_[s.b + 1] == s.e) {
    return CallKind(s.b, s.e);
  }
  return Kind::kOther;
}

// A span is text when it is a text operand or holds a concatenation at its top level.
bool StatementRewriter::SpanIsText(Span s) const {
  if (s.b > s.e) return false;
  if (OperandKind(s) == Kind::kText) return true;
  int depth = 0;
  for (int k = s.b; k <= s.e; ++k) {
    if (IsOp(S(k), "(")) ++depth;
    if (IsOp(S(k), ")")) --depth;
    if (depth == 0 && concat_[k]) return true;
  }
  return false;
}

StatementRewriter::Kind StatementRewriter::CallKind(int name, int close) const {
  const Token& f = S(name);
  int open = name + 1;
  auto is_char_type = [](const Token& t) {
    return IsAnyWord(t, {"char", "varchar", "nchar", "nvarchar", "text", "ntext"});
  };
  if (IsAnyWord(
          f, {"upper", "lower", "ltrim", "rtrim", "left", "right", "substring", "replace", "char",
              "nchar", "str", "space", "replicate", "stuff", "reverse", "quotename"})) {
    return Kind::kText;
  }
  if (IsWord(f, "convert")) {
    return open + 1 < close && is_char_type(S(open + 1)) ? Kind::kText : Kind::kOther;
  }
  if (IsWord(f, "cast")) {
    for (int k = open + 1; k + 1 < close; ++k) {
      if (IsWord(S(k), "AS") && is_char_type(S(k + 1))) return Kind::kText;
    }
    return Kind::kOther;
  }
  if (IsAnyWord(f, {"isnull", "ifnull", "coalesce", "nullif", "min", "max"})) {
    int depth = 0, arg = open + 1;
    for (int k = open + 1; k <= close; ++k) {
      if (IsOp(S(k), "(")) ++depth;
      if (IsOp(S(k), ")")) --depth;
      if ((depth == 0 && IsOp(S(k), ",")) || k == close) {
        if (SpanIsText({arg, k - 1})) return Kind::kText;
        arg = k + 1;
      }
    }
  }
  return Kind::kOther;
}

void StatementRewriter::Concatenation() {
  concat_.assign(n_, false);
  std::vector<bool> plus(n_, false);
  for (int k = 1; k + 1 < n_; ++k) plus[k] = IsOp(S(k), "+") && EndsOperand(k - 1);
  // A '+' joins texts when an operand is text or a neighbouring '+' of the same
  // chain joins texts; repeat until nothing changes (chains are short).
  for (bool changed = true; changed;) {
    changed = false;
    for (int k = 0; k < n_; ++k) {
      if (!plus[k] || concat_[k]) continue;
      Span l = LeftOperand(k), r = RightOperand(k);
      Kind lk = OperandKind(l), rk = OperandKind(r);
      if (lk == Kind::kNumber || rk == Kind::kNumber) continue;  // '5' + 3 adds
      bool text = lk == Kind::kText || rk == Kind::kText || (l.b >= 1 && concat_[l.b - 1]) ||
                  (r.e + 1 < n_ && concat_[r.e + 1]) || SpanIsText(l) || SpanIsText(r);
      if (text) {
        concat_[k] = true;
        changed = true;
      }
    }
  }
  for (int k = 0; k < n_; ++k) {
    if (concat_[k]) S(k).text = "||";
  }
}

void StatementRewriter::Functions(bool* uses_catalogue) {
  auto is_date_part = [](const Token& t) {
    return IsAnyWord(t, {"d", "dd", "day", "m", "mm", "month", "yy", "yyyy", "year", "hh", "hour",
                         "mi", "minute", "ss", "second"});
  };
  for (int k = 0; k < n_; ++k) {
    bool call = k + 1 < n_ && IsOp(S(k + 1), "(");
    if (call && IsWord(S(k), "isnull")) {
      S(k).text = "ifnull";
    } else if (call && IsWord(S(k), "datediff") && k + 3 < n_ && is_date_part(S(k + 2)) &&
               IsOp(S(k + 3), ",")) {
      S(k + 2).text = QuoteText(S(k + 2).text);
    } else if (call && IsWord(S(k), "convert") && k + 3 < n_ && S(k + 2).kind == TokenKind::kWord) {
      // The type, with its length when given: varchar(20).
      int last = k + 2;
      if (IsOp(S(last + 1), "(") && match_[last + 1] > 0) last = match_[last + 1];
      if (last + 1 < n_ && IsOp(S(last + 1), ",")) {
        std::string type;
        for (size_t i = sig_[k + 2]; i <= sig_[last]; ++i) {
          type += t_[i].text;
          if (i > sig_[k + 2]) t_[i].text.clear();
        }
        S(k + 2).text = QuoteText(type);
        S(k + 2).kind = TokenKind::kString;
      }
    } else if ((S(k).kind == TokenKind::kWord || S(k).kind == TokenKind::kQuotedName) &&
               k + 2 < n_ && Lower(NameOf(S(k))) == "information_schema" && IsOp(S(k + 1), ".") &&
               Lower(NameOf(S(k + 2))) == "columns" && !(k > 0 && IsOp(S(k - 1), "."))) {
      S(k).text = kCatalogueView;
      for (size_t i = sig_[k] + 1; i <= sig_[k + 2]; ++i) t_[i].text.clear();
      *uses_catalogue = true;
    }
  }
}

// isNull, coalesce and nullif answer one of their arguments; over a column,
// SQL Server gives the answer the column's collation. Whether the call from
// name to its closing parenthesis close is such a call.
bool StatementRewriter::HandsOnAColumn(int name, int close) const {
  if (!IsAnyWord(S(name), {"isnull", "ifnull", "coalesce", "nullif"})) return false;
  for (int k = name + 2; k < close; ++k) {
    const bool called = k + 1 < n_ && IsOp(S(k + 1), "(");
    if (IsName(k) && !called && !IsAnyWord(S(k), {"NULL", "END"})) return true;
  }
  return false;
}

// The engine gives a function's answer no collation, so an ORDER BY term that
// is such a call would order by bytes ("de Vries" after "Evans"). It orders
// under the collation of the text columns instead, as SQL Server orders it; a
// term with a collation of its own stays as it is, and numbers are not touched
// by a collation.
void StatementRewriter::OrderByCollation() {
  for (int k = 0; k + 1 < n_; ++k) {
    if (!IsWord(S(k), "ORDER") || !IsWord(S(k + 1), "BY")) continue;
    int depth = 0;
    int term = k + 2;
    for (int j = term; j <= n_; ++j) {
      const bool end = j == n_ || (depth == 0 && (IsOp(S(j), ")") || IsOp(S(j), ";") ||
                                                  IsAnyWord(S(j), {"LIMIT", "OFFSET", "FOR"})));
      if (end || (depth == 0 && IsOp(S(j), ","))) {
        // The term is [term, j): an expression, then ASC, DESC or NULLS ...
        const int open = term + 1;
        if (open < j && S(term).kind == TokenKind::kWord && IsOp(S(open), "(") &&
            match_[open] > open && match_[open] < j) {
          const int close = match_[open];
          const bool plain = close + 1 == j || IsAnyWord(S(close + 1), {"ASC", "DESC", "NULLS"});
          if (plain && HandsOnAColumn(term, close)) {
            S(close).text += std::string(" COLLATE ") + kCollation;
          }
        }
        if (end) break;
        term = j + 1;
        continue;
      }
      if (IsOp(S(j), "(")) ++depth;
      if (IsOp(S(j), ")")) --depth;
    }
  }
}

// "SELECT [DISTINCT | ALL] TOP n" or "TOP (n)" with a whole number n: the same
// SELECT with "LIMIT n" at the end of its query, which is the statement or the
// parentheses around the SELECT. Left as it is (so the engine refuses TOP) with
// PERCENT, WITH TIES, a count that is no number, or a UNION, EXCEPT or
// INTERSECT after it, where LIMIT would take in more than the one SELECT.
void StatementRewriter::Top() {
  std::vector<int> open;  // the parentheses around position k
  for (int k = 0; k < n_; ++k) {
    if (IsOp(S(k), "(")) open.push_back(k);
    if (IsOp(S(k), ")") && !open.empty()) open.pop_back();
    if (!IsWord(S(k), "SELECT")) continue;
    int top = k + 1;
    if (top < n_ && IsAnyWord(S(top), {"DISTINCT", "ALL"})) ++top;
    if (top + 1 >= n_ || !IsWord(S(top), "TOP")) continue;
    int last = top + 1;  // the count's last token
    if (IsOp(S(last), "(") && last + 2 < n_ && IsOp(S(last + 2), ")")) last += 2;
    const Token& count = last == top + 1 ? S(top + 1) : S(top + 2);
    if (count.kind != TokenKind::kNumber ||
        count.text.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    if (last + 1 < n_ && IsAnyWord(S(last + 1), {"PERCENT", "WITH"})) continue;
    const int end = open.empty() ? n_ : match_[open.back()];
    if (end < 0) continue;
    bool compound = false;
    for (int j = last + 1, depth = 0; j < end; ++j) {
      if (IsOp(S(j), "(")) ++depth;
      if (IsOp(S(j), ")")) --depth;
      compound = compound || (depth == 0 && IsAnyWord(S(j), {"UNION", "EXCEPT", "INTERSECT"}));
    }
    if (compound) continue;
    const std::string limit = " LIMIT " + count.text;
    for (size_t i = sig_[top]; i <= sig_[last]; ++i) t_[i].text.clear();
    if (sig_[last] + 1 < t_.size() && t_[sig_[last] + 1].kind == TokenKind::kSpace) {
      t_[sig_[last] + 1].text.clear();
    }
    if (end == n_) {
      S(n_ - 1).text += limit;
    } else {
      S(end).text = limit + S(end).text;
    }
  }
}

}  // namespace

AdaptedBatch AdaptBatch(std::string_view tsql) {
  AdaptedBatch out;
  for (Tokens& statement : SplitStatements(Tokenize(tsql))) {
    StatementRewriter r(std::move(statement));
    if (r.Blank() || r.IsNoCount()) continue;
    if (r.HasEmptyInList()) {
      out.refused = "Incorrect syntax near ')': an IN list needs at least one value.";
    }
    r.Concatenation();
    r.Functions(&out.uses_catalogue);
    r.OrderByCollation();  // writes past a closing parenthesis
    r.Top();               // last: it writes LIMIT past everything, ORDER BY included
    out.statements.push_back(r.Text());
  }
  return out;
}

std::string JoinStatements(const std::vector<std::string>& statements) {
  std::string out;
  for (const auto& s : statements) {
    if (!out.empty()) out += ";\n";
    out += s;
  }
  return out;
}

}  // namespace mervox::db::sqlite
