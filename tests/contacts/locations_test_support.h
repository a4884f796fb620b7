// Shared by the location tests: a site fixture with helpers to seed locations,
// links and countries, and the location writers with their keys given apart.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/text.h"
#include "support/site_fixture.h"

namespace mervox::testing {

class LocationsTest : public SiteTest {
 protected:
  void Country(int32_t ref, const std::string& description) {
    Exec("INSERT INTO lookup (lookup_ref, lookup_type_ref, lookup_full_desc) VALUES (" +
         std::to_string(ref) + ", 2, '" + description + "')");
  }
  // A location row; the next identity key is then ref + 1.
  void Location(int32_t ref, const std::string& columns = "", const std::string& values = "") {
    Exec("INSERT INTO location (location_ref" + (columns.empty() ? "" : ", " + columns) +
         ") VALUES (" + std::to_string(ref) + (values.empty() ? "" : ", " + values) + ")");
  }
  // A current link row of table (individual_loc, organisation_loc, contact_loc).
  void Link(const std::string& table, int32_t key, int32_t owner, int32_t location,
            const std::string& main = "NULL", int edit_link = 1, int32_t type = 3) {
    static const std::vector<std::vector<std::string>> kColumns = {
        {"individual_loc", "ind_loc_ref", "individual_ref"},
        {"organisation_loc", "org_loc_ref", "organisation_ref"},
        {"contact_loc", "cont_loc_ref", "contact_ref"}};
    for (const auto& c : kColumns) {
      if (c[0] != table) continue;
      Exec("INSERT INTO " + table + " (" + c[1] + ", " + c[2] +
           ", location_ref, type, main_location, edit_link, valid_from) VALUES (" +
           std::to_string(key) + ", " + std::to_string(owner) + ", " + std::to_string(location) +
           ", " + std::to_string(type) + ", " + main + ", " + std::to_string(edit_link) +
           ", '2020-01-01 00:00:00')");
    }
  }
  // Rebuilds table with the extra CHECK condition, so that inserts breaking it
  // are rejected by the engine. Call before seeding the table.
  void RefuseUnless(const std::string& table, const std::string& condition) {
    std::string ddl =
        Value("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
    ddl = text::Replace(text::Replace(ddl, "\r", " "), "\n", " ");
    ddl = ddl.substr(0, ddl.rfind(')')) + ", CHECK (" + condition + "))";
    Exec("DROP TABLE " + table);
    Exec(ddl);
  }

  // Whether a statement sent since StartTap writes (INSERT or UPDATE); stops the tap.
  bool SentAWrite() {
    for (const std::string& sql : Sent()) {
      std::string upper = text::UCase(sql);
      if (upper.find("INSERT") != std::string::npos || upper.find("UPDATE") != std::string::npos)
        return true;
    }
    return false;
  }

  address a_;
};

// The location writers with their keys given apart from the other arguments.
inline int32_t InsertIndividual(address& a, int32_t ref, LocationArgs& x) {
  x.OwnerRef = ref;
  return a.InsertIndividualAddress(x);
}
inline int32_t InsertOrganisation(address& a, int32_t ref, LocationArgs& x) {
  x.OwnerRef = ref;
  return a.InsertOrganisationAddress(x);
}
inline int32_t InsertContact(address& a, int32_t ref, LocationArgs& x) {
  x.OwnerRef = ref;
  return a.InsertContactAddress(x);
}
inline int32_t UpdateIndividual(address& a, int32_t location, int32_t link, LocationArgs& x) {
  x.LocationRef = location;
  x.LinkRef = link;
  return a.UpdateIndividualAddress(x);
}
inline int32_t UpdateOrganisation(address& a, int32_t location, int32_t link, LocationArgs& x) {
  x.LocationRef = location;
  x.LinkRef = link;
  return a.UpdateOrganisationAddress(x);
}
inline int32_t UpdateContact(address& a, int32_t link, LocationArgs& x) {
  x.LinkRef = link;
  return a.UpdateContactAddress(x);
}

inline int32_t Save(address& a, SaveForm& f) { return a.AmmendLocation(f); }

}  // namespace mervox::testing
