// Value texts, number tests and the main-address rule of the location writers.
#include "contacts/locations_internal.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox::locations {
namespace {

// Turns values into SQL text for the location writers and answers their main-address and invoice
// questions by query. Empty texts and numbers below 1 become null; other texts are trimmed and
// quoted. The update forms reuse the insert forms, so both store a value alike.
std::string QuotedTrimmed(const std::string& value, bool upper) {
  std::string quoted = general::SqlLiteral(text::Trim(value));
  return upper ? text::UCase(quoted) : quoted;
}

}  // namespace

std::string InsertText(const std::string& value, bool upper) {
  // Emptiness is tested before trimming, so a text of blanks is stored as '' and not as null.
  return value.empty() ? "null" : QuotedTrimmed(value, upper);
}

std::string InsertNumber(int32_t value) { return value >= 1 ? Dec(value) : "null"; }

std::string UpdateText(std::string_view column, const std::string& value, bool upper) {
  // The trailing comma lets assignments be chained; the caller must put something after the last
  // one.
  return std::string(column) + " = " + InsertText(value, upper) + ", ";
}

std::string UpdateNumber(std::string_view column, int32_t value) {
  return std::string(column) + " = " + InsertNumber(value) + ", ";
}

std::string CountryText(int32_t country_ref) {
  return general::GetSqlText(
      "SELECT lookup_full_desc FROM lookup WHERE lookup_ref = " + Dec(country_ref), "");
}

double AsNumber(const Variant& value) { return CDbl(value); }

int32_t KeyOf(const Variant& value) {
  if (value.type() == VarType::Boolean && !value.AsBool()) return 0;
  return CLng(value);
}

void ApplyMainRule(std::string_view count_head, std::string_view reset_head, int32_t owner,
                   std::string& Main) {
  // An owner without a counted address gets "Y" whatever was asked. The reset runs before the
  // caller inserts its link, so it cannot touch the new row.
  if (AsNumber(general::GetSqlValue(std::string(count_head) + Dec(owner), "")) == 0) Main = "Y";
  if (Main == "Y") {
    general::ExecuteSql(std::string(reset_head) + Dec(owner), "");
    // Main leaves as SQL text, quotes included, and must not be passed in again as a flag.
    Main = "'Y'";
  } else {
    Main = "Null";
  }
}

bool MemberLacksInvoice(std::string_view count_head, int32_t owner) {
  return AsNumber(general::GetSqlValue(
             std::string(count_head) + Dec(owner) + " AND invoice_location IS NULL", "")) > 0;
}

}  // namespace mervox::locations
