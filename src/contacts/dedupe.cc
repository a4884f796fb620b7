// dedupe: the search statement (tables, aliases, joins, conditions) and the
// search itself.
#include "mervox/dedupe.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contacts/dedupe_internal.h"
#include "mervox/db/connection.h"
#include "mervox/error.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using dedupe_internal::ColumnKey;
using dedupe_internal::SplitKey;

// The tables of the search in join order, each with its alias.
class Tables {
 public:
  bool Has(const std::string& table) const { return alias_.count(table) > 0; }
  // Throws std::out_of_range for a table that was not added, so callers ask Has first or take the
  // name from Order.
  const std::string& Alias(const std::string& table) const { return alias_.at(table); }
  const std::vector<std::string>& Order() const { return order_; }
  // Adds table with alias "a" + number unless it is known already.
  void Add(const std::string& table, size_t number) {
    if (Has(table)) return;
    // order_ and alias_ hold the same tables; Add and Remove change both together.
    order_.push_back(table);
    alias_[table] = "a" + std::to_string(number);
  }
  void Remove(const std::string& table) {
    order_.erase(std::remove(order_.begin(), order_.end(), table), order_.end());
    alias_.erase(table);
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::string> alias_;
};

}  // namespace

void dedupe::addColumns(const std::string& key, const std::string& Item) {
  // Keys are stored in lower case because BuildSearchSql compares table names such as "individual"
  // exactly.
  SearchColumns_.Add(text::LCase(key), Variant(Item));
}

void dedupe::addContactColumns(const std::string& key, const std::string& Item) {
  ContactSearchColumns_.Add(text::LCase(key), Variant(Item));
}

std::string dedupe::BuildSearchSql() {
  // Every key is checked before any lookup runs.
  const std::vector<std::string> keys = SearchColumns_.Keys();
  const std::vector<std::string> contact_keys = ContactSearchColumns_.Keys();
  std::vector<ColumnKey> columns;
  // columns[i] belongs to keys[i]; the conditions below rely on this shared index.
  for (const std::string& key : keys) columns.push_back(SplitKey(key));
  std::vector<ColumnKey> contact_columns;
  for (const std::string& key : contact_keys) contact_columns.push_back(SplitKey(key));

  Tables tables;
  // The alias number is the index of the first key that names the table. With individual.surname,
  // individual.forename and email.address the aliases are a0 and a2.
  for (size_t i = 0; i < columns.size(); ++i) tables.Add(columns[i].table, i);
  // Contact rows are counted per person: without an individual key the
  // sub-query would have nothing to correlate with.
  if (!contact_columns.empty() && !tables.Has("individual")) Raise(kErrInvalidArgument);

  // A location needs the link table of its owner.
  if (tables.Has("location") && !tables.Has("individual_loc") && !tables.Has("organisation_loc")) {
    // The person's link table wins when both owners are searched. With neither owner, link stays
    // null and the table list is left alone.
    const char* link = tables.Has("individual")     ? "individual_loc"
                       : tables.Has("organisation") ? "organisation_loc"
                                                    : nullptr;
    if (link) {
      // The location join refers to the link's alias, so location is taken out and added again
      // behind the link. With two keys, organisation and location as a0 and a1, the link becomes
      // a2 and location a3. Numbers from columns.size() upwards cannot clash with those taken from
      // key indexes.
      tables.Remove("location");
      tables.Add(link, columns.size());
      tables.Add("location", columns.size() + 1);
    }
  }

  std::string joins;
  std::string person;
  // The member table gets no join here, because the statement already selects from it.
  for (const std::string& table : tables.Order()) {
    const std::string& a = tables.Alias(table);
    if (table == "organisation" || table == "organisation_loc") {
      joins += " INNER JOIN " + table + " " + a + " ON " + a +
               ".organisation_ref = member.organisation_ref";
    } else if (table == "individual" || table == "individual_loc") {
      joins +=
          " INNER JOIN " + table + " " + a + " ON " + a + ".individual_ref = member.individual_ref";
      // Kept for the contact sub-query, which correlates on this alias. The check above ensures it
      // is set whenever there are contact keys.
      if (table == "individual") person = a;
    } else if (table == "location") {
      for (const char* link : {"organisation_loc", "individual_loc"}) {
        if (tables.Has(link)) {
          joins += " INNER JOIN location " + a + " ON " + a +
                   ".location_ref = " + tables.Alias(link) + ".location_ref";
        }
      }
    } else if (table == "email") {
      // The inner join to lookup also drops e-mail rows whose type has no lookup row, besides
      // those with a WWW code.
      joins +=
          " INNER JOIN email " + a + " ON " + a +
          ".individual_ref = member.individual_ref INNER JOIN lookup e ON e.lookup_ref = " + a +
          ".type AND e.lookup_code not like 'WWW%'";
    }
  }

  std::string conditions;
  for (size_t i = 0; i < keys.size(); ++i) {
    const ColumnKey& column = columns[i];
    // FormatSqlValue queries the column's data type, so building the statement costs one database
    // lookup per key.
    const std::string literal = FormatSqlValue(keys[i], CStr(SearchColumns_.Item(keys[i])));
    // A member column is compared with "=" and so takes a single value. The other tables use IN,
    // where a numeric list such as "(1,2)" matches either number.
    if (column.table == "member") {
      conditions += " AND member." + column.column + " = " + literal;
    } else {
      conditions +=
          " AND " + tables.Alias(column.table) + "." + column.column + " IN (" + literal + ")";
    }
  }

  std::string contact;
  if (!contact_keys.empty()) {
    std::string contact_conditions;
    for (size_t i = 0; i < contact_keys.size(); ++i) {
      // The column is always read from alias c; the table part of a contact key only serves the
      // type lookup in FormatSqlValue.
      contact_conditions +=
          " AND c." + contact_columns[i].column + " IN (" +
          FormatSqlValue(contact_keys[i], CStr(ContactSearchColumns_.Item(contact_keys[i]))) + ")";
    }
    if (onlyValidContacts) {
      // A missing date counts as now, so a contact without valid_from or valid_to is open on that
      // side.
      contact_conditions +=
          " AND ISNULL(c.valid_from, GETDATE()) <= GETDATE() AND ISNULL(c.valid_to, GETDATE()) "
          ">= GETDATE() ";
    }
    // The conditions sit in one sub-query, so a single contact row must meet them all; two
    // contacts that each meet half do not count.
    contact = "AND (SELECT COUNT(*) FROM contact c WHERE c.Individual_Ref = " + person +
              ".Individual_Ref " + contact_conditions + ") > 0 ";
  }

  // "1=1" lets each condition start with AND, even the first. member_ref must stay the first
  // column, since search reads Field(0).
  return "SELECT member_ref,member.individual_ref FROM member" + joins + " WHERE 1=1 " +
         conditions + contact;
}

// Answers with "0" for no match, the member_ref for exactly one and "-1" for several. Rows for
// members 7, 7 and 9 give "-1", rows 7 and 7 give "7".
std::string dedupe::search() {
  db::Connection connection;
  connection.Open(DNSConnectionString);
  db::Recordset rows = connection.Execute(BuildSearchSql());
  // One member over several rows (two addresses, two e-mails) is one match.
  std::set<std::string> members;
  for (; !rows.Eof(); rows.MoveNext()) members.insert(CStr(rows.Field(0)));
  rows.Close();
  connection.Close();
  if (members.empty()) return "0";
  if (members.size() == 1) return *members.begin();
  return "-1";
}

// Returns the statement without running it, though the type lookups behind it still query the
// database.
std::string dedupe::SearchSQL() { return BuildSearchSql(); }

}  // namespace mervox
