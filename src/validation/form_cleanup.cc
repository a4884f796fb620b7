// ClearData in slices of whole forms (see form_cleanup.h).
#include "validation/form_cleanup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/variant.h"

namespace mervox::validation {
namespace {

using std::chrono::steady_clock;

// Which rows are old enough: inserted two or more calendar days before today,
// by the database's date.
constexpr char kExpired[] = "WHERE DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 ";

// The GUID range of one slice: above `after` (from the first GUID when none)
// up to `upto` inclusive (to the last when none).
struct Range {
  std::optional<std::string> after;
  std::optional<std::string> upto;

  std::string Condition() const {
    std::string sql;
    if (after) sql += "AND FormGuid > " + general::SqlLiteral(*after) + " ";
    if (upto) sql += "AND FormGuid <= " + general::SqlLiteral(*upto) + " ";
    return sql;
  }
};

// The GUIDs of the first `rows` expired rows of table in range, in GUID order.
std::vector<std::string> ExpiredGuids(db::Connection& connection, const char* table,
                                      const Range& range, int32_t rows) {
  db::Recordset rs =
      connection.Execute("SELECT TOP " + std::to_string(rows) + " FormGuid FROM " + table + " " +
                         kExpired + range.Condition() + "ORDER BY FormGuid ");
  std::vector<std::string> guids;
  guids.reserve(rs.RowCount());
  for (; !rs.Eof(); rs.MoveNext()) guids.push_back(CStr(rs.Field(0)));
  return guids;
}

// The range of the next slice, starting above `after`: it reaches at most
// `rows` expired field rows and `rows` expired forms (and the other field rows
// of the last form). nullopt when nothing expired is left above `after`.
std::optional<Range> NextRange(const std::optional<std::string>& after, int32_t rows) {
  db::Connection connection = OpenContextConnection();
  Range range{after, std::nullopt};
  const std::vector<std::string> fields =
      ExpiredGuids(connection, "FormValidatorData", range, rows);
  if (fields.size() == static_cast<size_t>(rows)) range.upto = fields.back();
  const std::vector<std::string> forms = ExpiredGuids(connection, "FormValidator", range, rows);
  if (forms.size() == static_cast<size_t>(rows)) range.upto = forms.back();
  connection.Close();
  if (fields.empty() && forms.empty()) return std::nullopt;
  return range;
}

// One slice: the expired forms of the range, then their field rows, in one unit.
// Forms go first, so a form that can still be found never lacks its rows; and
// field rows go only when their form has gone, so that a form whose rows are
// older than itself (its commit ran across midnight on a server that reads the
// date per statement) never loses them first.
SliceTimes DeleteSlice(const Range& range) {
  db::UnitOfWork work;
  // The first open begins the unit's transaction (and waits for the lock).
  db::Connection connection = OpenContextConnection();
  const auto start = steady_clock::now();
  general::ExecuteSql(std::string("DELETE FROM FormValidator ") + kExpired + range.Condition(), "");
  general::ExecuteSql(std::string("DELETE FROM FormValidatorData ") + kExpired + range.Condition() +
                          "AND NOT EXISTS (SELECT 'X' FROM FormValidator fv "
                          "WHERE fv.FormGuid = FormValidatorData.FormGuid) ",
                      "");
  connection.Close();
  const auto deleted = steady_clock::now();
  work.Commit();
  return {deleted - start, steady_clock::now() - deleted};
}

// The rows the next slice may reach: the time its deletes may take (what the
// target leaves beside the commit, which costs about the same whatever the
// slice) at the last slice's time per row, at most twice or half the last.
int32_t NextRows(const ClearDataSlicing& slicing, int32_t rows, const SliceTimes& last) {
  using Seconds = std::chrono::duration<double>;
  const double target = Seconds(slicing.target_hold).count();
  const double budget = std::max(target - Seconds(last.commit).count(), target / 4);
  const double per_row = std::max(Seconds(last.deletes).count(), 1e-6) / rows;
  const double next = std::clamp(budget / per_row, rows / 2.0, rows * 2.0);
  return std::clamp(static_cast<int32_t>(next), slicing.min_rows, slicing.max_rows);
}

}  // namespace

void ClearExpiredRegistrations(const ClearDataSlicing& slicing) {
  int32_t rows = std::clamp(slicing.first_rows, slicing.min_rows, slicing.max_rows);
  std::optional<std::string> after;
  bool first = true;
  while (std::optional<Range> range = NextRange(after, rows)) {
    if (!first) std::this_thread::sleep_for(slicing.gap);
    first = false;
    const SliceTimes times = DeleteSlice(*range);
    if (slicing.after_slice) slicing.after_slice(times);
    if (!range->upto) break;  // the range ran to the last GUID
    after = range->upto;
    rows = NextRows(slicing, rows, times);
  }
}

}  // namespace mervox::validation
