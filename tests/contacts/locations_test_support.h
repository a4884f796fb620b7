// Shared by the location tests: a site fixture with helpers to seed locations,
// links and countries, and argument structs that name the long parameter lists
// of the location writers and the address save.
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

// The arguments of the location writers by name, in interface order.
struct LocationArgs {
  std::string Display{}, Differentiator{}, Address1{}, Address2{}, Address3{}, Town{}, County{},
      Postcode{}, Country{};
  int32_t CountryRef = 0, AddressType = 0, Region1 = 0;
  int16_t Region2 = 0;
  std::string Main{};
  uint8_t EditLink = 0;
  bool IsInvoiceAddress = false;
  std::string ValidFrom{}, ValidTo{}, Comments{};
};

inline int32_t InsertIndividual(address& a, int32_t ref, LocationArgs& x) {
  return a.InsertIndividualAddress(ref, x.Display, x.Differentiator, x.Address1, x.Address2,
                                   x.Address3, x.Town, x.County, x.Postcode, x.Country,
                                   x.CountryRef, x.AddressType, x.Region1, x.Region2, x.Main,
                                   x.EditLink, x.IsInvoiceAddress, x.Comments);
}
inline int32_t InsertOrganisation(address& a, int32_t ref, LocationArgs& x) {
  return a.InsertOrganisationAddress(ref, x.Display, x.Differentiator, x.Address1, x.Address2,
                                     x.Address3, x.Town, x.County, x.Postcode, x.Country,
                                     x.CountryRef, x.AddressType, x.Region1, x.Region2, x.Main,
                                     x.EditLink, x.IsInvoiceAddress, x.Comments);
}
inline int32_t InsertContact(address& a, int32_t ref, LocationArgs& x) {
  return a.InsertContactAddress(ref, x.Display, x.Differentiator, x.Address1, x.Address2,
                                x.Address3, x.Town, x.County, x.Postcode, x.Country, x.CountryRef,
                                x.AddressType, x.Region1, x.Region2, x.Main, x.EditLink,
                                x.Comments);
}
inline int32_t UpdateIndividual(address& a, int32_t location, int32_t link, LocationArgs& x) {
  return a.UpdateIndividualAddress(location, link, x.Display, x.Differentiator, x.Address1,
                                   x.Address2, x.Address3, x.Town, x.County, x.Postcode, x.Country,
                                   x.CountryRef, x.AddressType, x.Region1, x.Region2, x.Main,
                                   x.ValidFrom, x.ValidTo, x.IsInvoiceAddress, x.Comments);
}
inline int32_t UpdateOrganisation(address& a, int32_t location, int32_t link, LocationArgs& x) {
  return a.UpdateOrganisationAddress(
      location, link, x.Display, x.Differentiator, x.Address1, x.Address2, x.Address3, x.Town,
      x.County, x.Postcode, x.Country, x.CountryRef, x.AddressType, x.Region1, x.Region2, x.Main,
      x.ValidFrom, x.ValidTo, x.IsInvoiceAddress, x.Comments);
}
inline int32_t UpdateContact(address& a, int32_t link, LocationArgs& x) {
  return a.UpdateContactAddress(link, x.Display, x.Differentiator, x.Address1, x.Address2,
                                x.Address3, x.Town, x.County, x.Postcode, x.Country, x.CountryRef,
                                x.AddressType, x.Region1, x.Region2, x.Main, x.ValidFrom, x.ValidTo,
                                x.Comments);
}

// The arguments of address.AmmendLocation by name, in interface order.
struct SaveForm {
  std::string EntityType = "INDIVIDUAL";
  int32_t SysRef = 0;
  int32_t EntLocRef = 0;
  std::string DisplayName{}, Differentiator{}, Address1{}, Address2{}, Address3{}, Town{}, County{},
      Postcode{}, Country{};
  int32_t CRef = 0;
  std::string Main{};
  int32_t Type = 0;
  std::string Validator{};
  bool CheckOnly = false;
  bool InvoiceAddress = false;
  int32_t LinkToIndRef = 0, LinkToOrgRef = 0, LinkToContRef = 0, OverrideAction = 0;
  std::string Comments{};
};

inline int32_t Save(address& a, SaveForm& f) {
  return a.AmmendLocation(f.EntityType, f.SysRef, f.EntLocRef, f.DisplayName, f.Differentiator,
                          f.Address1, f.Address2, f.Address3, f.Town, f.County, f.Postcode,
                          f.Country, f.CRef, f.Main, f.Type, f.Validator, f.CheckOnly,
                          f.InvoiceAddress, f.LinkToIndRef, f.LinkToOrgRef, f.LinkToContRef,
                          f.OverrideAction, f.Comments);
}

}  // namespace mervox::testing
