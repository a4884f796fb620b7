// The shape of a T-SQL batch: its text with the literals that the library
// writes into it (the texts and whole numbers it compares, lists, assigns and
// inserts) taken out. The embedded backend adapts and prepares a batch once
// per shape and binds those literals as parameters, so that a statement seen
// before with other values is neither adapted nor prepared again; what the
// tap shows stays the adapted text with its literals.
//
// A literal becomes a parameter only where a parameter means exactly what the
// literal meant: an operand in a condition (WHERE, ON, HAVING), a value list,
// an assignment of SET, a LIMIT or OFFSET, an argument of a call there; never
// in a result column (its text can name the column), an ORDER BY, GROUP BY or
// PARTITION BY term (a number there names a column), a FROM list, a type's
// length or precision, after AS, or where a name may stand. Texts stay texts
// and whole numbers stay integers (a number with a point, an exponent or hex
// digits, or one past 64 bits stays in the text), so affinity, collation and
// comparisons are those of the literal. A batch that names parameters of its
// own (?, :name, @name, #name, $name) has no shape.
//
// BuildShape checks its own work: the shape adapts the batch with stand-ins of
// the same kind for its literals, and is kept only when each stand-in comes
// out once, whole and unchanged, in a statement that reads or writes rows
// (SELECT, INSERT, UPDATE, DELETE, WITH, REPLACE), and when the literals put
// back give exactly the text the dialect makes of the batch itself. The
// dialect decides by the kind of a literal, never by its value (see
// dialect.h), so every batch of the shape then adapts alike.
// Pure functions, thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mervox::db::sqlite {

// A literal of a batch that its shape takes as a parameter.
struct ShapeLiteral {
  uint32_t begin = 0;  // the token in the text, quotes included
  uint32_t end = 0;
  bool text = false;  // a text literal ('...'); else a whole number
};

struct ShapeScan {
  bool usable = false;  // false: the batch has no shape (it names parameters of its own)
  std::string key;      // the text with each parameter literal as a marker
  std::vector<ShapeLiteral> literals;  // in the order of the text
};

// Scans tsql for its shape. out is reused, so a caller can keep one per thread.
void ScanShape(std::string_view tsql, ShapeScan* out);

// The value a text literal stands for (its quotes off, doubled quotes undone).
std::string_view TextLiteralValue(std::string_view token, std::string* scratch);
// The value of a whole-number literal (ScanShape takes only those that fit).
int64_t NumberLiteralValue(std::string_view token);

// One adapted statement of a shape: pieces of text around the literals it
// takes (pieces.size() == slots.size() + 1).
struct ShapedStatement {
  std::string sql;                  // the pieces with ?1, ?2, ... in the literals' places
  std::vector<std::string> pieces;  //
  std::vector<uint32_t> slots;      // per parameter (?k is slots[k - 1]): its literal

  // The statement with the literals of tsql put back, as the dialect adapts it.
  std::string Text(std::string_view tsql, const std::vector<ShapeLiteral>& literals) const;
};

struct Shape {
  std::vector<ShapedStatement> statements;
  bool uses_catalogue = false;  // as AdaptedBatch
  std::string refused;          //

  // The batch as the tap shows it: the statements' texts joined by ";\n".
  std::string Text(std::string_view tsql, const std::vector<ShapeLiteral>& literals) const;
};

// The shape of tsql as scanned (scan.usable, scan.literals not empty); null
// when its literals cannot be parameters (see above), and tsql is adapted as
// it stands. *adaptations counts the dialect's adaptations it made.
std::shared_ptr<Shape> BuildShape(std::string_view tsql, const ShapeScan& scan, int* adaptations);

}  // namespace mervox::db::sqlite
