// dedupe: the duplicate search (mervox170100.dedupe). Before a page creates a
// person or organisation it names the columns to compare as keys
// ("table.column", compared in lower case) with the values it has, may add
// conditions on the person's contact rows, and asks search() whether a member
// row already matches. The statement starts from table member and joins
// individual, individual_loc, organisation, organisation_loc, location and
// email under generated aliases; every value is written as a literal of its
// column's type, looked up in information_schema.columns.
//
// Keys must be a table, ".", and a column of letters, digits and underscores;
// numeric values must be numbers or a bracketed list of them; text values are
// quoted. Anything else fails with error 5 before the search statement runs.
// Nothing is trapped. One object describes one search; it is used by one
// thread, and each type lookup copies DNSConnectionString into that thread's
// PageContext.
#pragma once

#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/object.h"

namespace mervox {

class dedupe : public Object {
 public:
  std::string_view ClassName() const override { return "dedupe"; }

  // The database of the search and of the type lookups.
  std::string DNSConnectionString;
  // When True the contact conditions count only contacts valid today.
  bool onlyValidContacts = false;

  // Adds the lower-cased key with Item as a search column; a key already
  // there (in any case) fails with 457.
  void addColumns(const std::string& key, const std::string& Item);
  // The same for a condition on the person's contact rows ("contact.column").
  void addContactColumns(const std::string& key, const std::string& Item);
  // Runs the statement on DNSConnectionString: "0" when no member matches, the
  // member_ref when one member does (over any number of rows), "-1" when
  // several do. Contact conditions without an individual key fail with 5.
  std::string search();
  // The statement search() would run (the type lookups still run).
  std::string SearchSQL();

 private:
  // The statement text; checks every key first, then each value after its
  // type lookup.
  std::string BuildSearchSql();
  // The value of key's column as an SQL literal: a number list, NULL, a quoted
  // text, or "" for a type it does not know (or a missing column).
  std::string FormatSqlValue(const std::string& key, const std::string& value);

  Dictionary SearchColumns_;
  Dictionary ContactSearchColumns_;
};

}  // namespace mervox
