// address.AmmendLocation: the save of one posted address. It checks the
// mandatory fields, then stores a new address, or compares the posted values
// with the stored link and location and either changes them in place
// (action 1) or stores a new location and ends the old link (action 2). Every
// write goes through the location writers.
#include <optional>
#include <string>
#include <string_view>

#include "common/debug_error_capture.h"
#include "contacts/locations_internal.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using locations::Dec;

enum class Owner { kIndividual, kOrganisation, kContact };

// The statements of the save that differ by owner.
struct OwnerSql {
  const char* main_count;
  const char* stored_link;
  const char* owner_check;  // the link key, then owner_column + the owner
  const char* owner_column;
  const char* edit_link_count;
  const char* new_link_key;
};

constexpr OwnerSql kIndividualSql = {
    "SELECT count(*) FROM individual_loc WHERE main_location = 'Y' AND individual_ref = ",
    "SELECT l.location_ref, isNull(ll.Differentiator, '') AS differentiator, "
    "isNull(l.display_name, '') AS display_name, isNull(ll.main_location, '') AS main_location, "
    "isNull(ll.type, '') AS type, isNull(l.address1, '') AS address1, isNull(l.address2, '') AS "
    "address2, isNull(l.address3, '') AS address3, isNull(l.town, '') AS town, isNull(l.county, "
    "'') AS county, isNull(l.postcode, '') AS postcode, isNull(l.country, '') AS country, "
    "isNull(l.country_ref, 0) AS country_ref, isNull(ll.comments, '') AS comments FROM "
    "individual_loc ll JOIN location l ON l.location_ref = ll.location_ref  WHERE ll.ind_loc_ref "
    "= ",
    "SELECT count(*) FROM individual_loc WHERE ind_loc_ref = ",
    " AND individual_ref = ",
    "SELECT count(*) FROM individual_loc WHERE ind_loc_ref = ",
    "SELECT ind_loc_ref FROM individual_loc WHERE location_ref = ",
};

constexpr OwnerSql kOrganisationSql = {
    "SELECT count(*) FROM organisation_loc WHERE main_location = 'Y' AND organisation_ref = ",
    "SELECT l.location_ref, isNull(ll.Differentiator, '') AS differentiator, "
    "isNull(l.display_name, '') AS display_name, isNull(ll.main_location, '') AS main_location, "
    "isNull(ll.type, '') AS type, isNull(l.address1, '') AS address1, isNull(l.address2, '') AS "
    "address2, isNull(l.address3, '') AS address3, isNull(l.town, '') AS town, isNull(l.county, "
    "'') AS county, isNull(l.postcode, '') AS postcode, isNull(l.country, '') AS country, "
    "isNull(l.country_ref, 0) AS country_ref, isNull(ll.comments, '') As comments FROM "
    "organisation_loc ll JOIN location l ON l.location_ref = ll.location_ref  WHERE "
    "ll.org_loc_ref = ",
    "SELECT count(*) FROM organisation_loc WHERE org_loc_ref = ",
    " AND organisation_ref = ",
    "SELECT count(*) FROM organisation_loc WHERE org_loc_ref = ",
    "SELECT org_loc_ref FROM organisation_loc WHERE location_ref = ",
};

constexpr OwnerSql kContactSql = {
    "SELECT count(*) FROM contact_loc WHERE main_location = 'Y' AND contact_ref = ",
    "SELECT l.location_ref, isNull(ll.Differentiator, '') AS differentiator, "
    "isNull(l.display_name, '') AS display_name, isNull(ll.main_location, '') AS main_location, "
    "isNull(ll.type, '') AS type, isNull(l.address1, '') AS address1, isNull(l.address2, '') AS "
    "address2, isNull(l.address3, '') AS address3, isNull(l.town, '') AS town, isNull(l.county, "
    "'') AS county, isNull(l.postcode, '') AS postcode, isNull(l.country, '') AS country, "
    "isNull(l.country_ref, 0) AS country_ref, isNull(ll.comments, '') AS comments FROM "
    "contact_loc ll JOIN location l ON l.location_ref = ll.location_ref WHERE ll.cont_loc_ref = ",
    "SELECT count(*) FROM contact_loc WHERE cont_loc_ref = ",
    " AND contact_ref = ",
    "SELECT count(*) FROM contact_loc WHERE cont_loc_ref = ",
    "SELECT cont_loc_ref FROM contact_loc WHERE location_ref = ",
};

const OwnerSql& SqlOf(Owner owner) {
  switch (owner) {
    case Owner::kIndividual:
      return kIndividualSql;
    case Owner::kOrganisation:
      return kOrganisationSql;
    default:
      return kContactSql;
  }
}

// The owner that an entity type code names (any case), if any.
std::optional<Owner> OwnerOf(const std::string& entity_type) {
  std::string code = text::UCase(entity_type);
  if (code == "INDIVIDUAL") return Owner::kIndividual;
  if (code == "ORGANISATION") return Owner::kOrganisation;
  if (code == "CONTACT") return Owner::kContact;
  return std::nullopt;
}

constexpr int32_t kActionUpdate = 1;
constexpr int32_t kActionReplace = 2;
constexpr const char* kNotSaved = "The address could not be saved";

// The posted fields, as AmmendLocation received them (in-out ones by reference).
struct Posted {
  int32_t sys_ref;
  int32_t& ent_loc_ref;
  std::string& display_name;
  const std::string& differentiator;
  std::string& address1;
  std::string& address2;
  std::string& address3;
  std::string& town;
  std::string& county;
  std::string& postcode;
  std::string& country;
  int32_t cref;
  std::string& main;
  int32_t type;
  bool& invoice_address;
  const std::string& comments;
};

// globalDisplayAsReadOnly unconverted, as a number (missing is 0; other texts raise 13).
double DisplayAsReadOnly() {
  return locations::AsNumber(general::GetWebConfig("globalDisplayAsReadOnly", 0));
}

// Whether the field that code names is missing. Unknown codes name no field.
bool FieldMissing(const std::string& code, const Posted& p) {
  if (code == "DISPLAYNAME") return DisplayAsReadOnly() == 1 && p.display_name.empty();
  if (code == "DIFFERENTIATOR") return p.differentiator.empty();
  if (code == "ADD1") return p.address1.empty();
  if (code == "ADD2") return p.address2.empty();
  if (code == "ADD3") return p.address3.empty();
  if (code == "TOWN") return p.town.empty();
  if (code == "COUNTY") return p.county.empty();
  if (code == "POSTCODE") return p.postcode.empty();
  if (code == "COUNTRY") return p.country.empty();
  if (code == "CREF") return p.cref == 0;
  if (code == "COMM") return p.comments.empty();
  return false;
}

// The messages for the missing fields of the MandatoryFieldList, "" when none.
std::string MandatoryMessages(std::string_view validator, const Posted& p) {
  std::string messages;
  while (!validator.empty()) {
    size_t bar = validator.find('|');
    std::string_view item = validator.substr(0, bar);
    validator = bar == std::string_view::npos ? std::string_view() : validator.substr(bar + 1);
    size_t comma = item.find(',');
    std::string_view code = item.substr(0, comma);
    std::string_view label = comma == std::string_view::npos ? item : item.substr(comma + 1);
    if (FieldMissing(text::UCase(code), p)) {
      messages += "|" + std::string(label) + " is a mandatory field.";
    }
  }
  return messages;
}

std::string FieldText(const db::Recordset& row, std::string_view name) {
  return CStr(row.Field(name));
}

// A stored number column; the embedded engine gives '' for a null type where
// SQL Server converts it to 0.
double FieldNumber(const db::Recordset& row, std::string_view name) {
  const Variant& value = row.Field(name);
  if (value.IsString() && text::Trim(value.AsString()).empty()) return 0;
  return CDbl(value);
}

// ChangedFieldCount: the stored values of the first row that differ from the posted ones.
int16_t CountChanges(const db::Recordset& row, const Posted& p) {
  int16_t changes = 0;
  auto differs = [&](std::string_view column, const std::string& posted) {
    if (FieldText(row, column) != posted) ++changes;
  };
  if (CInt(general::GetWebConfig("globalDisplayAsReadOnly", 1)) == 1) {
    differs("display_name", p.display_name);
  }
  differs("main_location", p.main);
  differs("differentiator", p.differentiator);
  if (FieldNumber(row, "type") != p.type) ++changes;
  differs("address1", p.address1);
  differs("address2", p.address2);
  differs("address3", p.address3);
  differs("town", p.town);
  differs("county", p.county);
  differs("postcode", p.postcode);
  // The country lookup is read whatever the first comparison gives.
  std::string stored_country = FieldText(row, "country");
  Variant described = general::GetSqlValue(
      "SELECT lookup_full_desc FROM lookup WHERE lookup_ref = " + Dec(p.cref), "");
  bool matches_description = described.IsString() && described.AsString() == stored_country;
  if (stored_country != p.country && !matches_description) ++changes;
  if (FieldNumber(row, "country_ref") != p.cref) ++changes;
  differs("comments", p.comments);
  return changes;
}

// The owner's insert of a new location; returns the new location key (0 when rejected).
int32_t InsertFor(address& self, Owner owner, Posted& p, bool keep_display) {
  uint8_t edit_link = 1;
  std::string derived;  // a new organisation address always takes the derived name
  std::string& display = keep_display ? p.display_name : derived;
  switch (owner) {
    case Owner::kIndividual:
      return self.InsertIndividualAddress(p.sys_ref, display, p.differentiator, p.address1,
                                          p.address2, p.address3, p.town, p.county, p.postcode,
                                          p.country, p.cref, p.type, 0, 0, p.main, edit_link,
                                          p.invoice_address, p.comments, "");
    case Owner::kOrganisation:
      return self.InsertOrganisationAddress(p.sys_ref, display, p.differentiator, p.address1,
                                            p.address2, p.address3, p.town, p.county, p.postcode,
                                            p.country, p.cref, p.type, 0, 0, p.main, edit_link,
                                            p.invoice_address, p.comments, "");
    default:
      return self.InsertContactAddress(p.sys_ref, display, p.differentiator, p.address1, p.address2,
                                       p.address3, p.town, p.county, p.postcode, p.country, p.cref,
                                       p.type, 0, 0, p.main, edit_link, p.comments, "");
  }
}

// Action 1: the owner's update in place.
void UpdateFor(address& self, Owner owner, Posted& p, int32_t location_ref) {
  switch (owner) {
    case Owner::kIndividual:
      self.UpdateIndividualAddress(location_ref, p.ent_loc_ref, p.display_name, p.differentiator,
                                   p.address1, p.address2, p.address3, p.town, p.county, p.postcode,
                                   p.country, p.cref, p.type, 0, 0, p.main, "", "",
                                   p.invoice_address, p.comments, "");
      break;
    case Owner::kOrganisation:
      self.UpdateOrganisationAddress(location_ref, p.ent_loc_ref, p.display_name, p.differentiator,
                                     p.address1, p.address2, p.address3, p.town, p.county,
                                     p.postcode, p.country, p.cref, p.type, 0, 0, p.main, "", "",
                                     p.invoice_address, p.comments, "");
      break;
    default:
      self.UpdateContactAddress(p.ent_loc_ref, p.display_name, p.differentiator, p.address1,
                                p.address2, p.address3, p.town, p.county, p.postcode, p.country,
                                p.cref, p.type, 0, 0, p.main, "", "", p.comments, "");
      break;
  }
}

void EndLink(address& self, Owner owner, int32_t link_ref) {
  self.InvalidateLocation(owner == Owner::kIndividual ? link_ref : 0,
                          owner == Owner::kOrganisation ? link_ref : 0,
                          owner == Owner::kContact ? link_ref : 0);
}

// The further owners of a new location; what the links hand back stays here.
void LinkFurtherOwners(address& self, const Posted& p, int32_t location_ref, int32_t ind_ref,
                       int32_t org_ref, int32_t cont_ref) {
  if (ind_ref > 0) {
    std::string main = "N";
    bool invoice = false;
    self.CreateIndividualLinkAddress(ind_ref, location_ref, p.type, main, 0, invoice,
                                     p.differentiator, "");
  }
  if (org_ref > 0) {
    std::string main = "N";
    bool invoice = false;
    self.CreateOrganisationLinkAddress(org_ref, location_ref, p.type, main, 0, invoice,
                                       p.differentiator, "");
  }
  if (cont_ref > 0) {
    std::string main = "Y";
    self.CreateContactLinkAddress(cont_ref, location_ref, p.type, main, 0, p.differentiator, "");
  }
}

}  // namespace

int32_t address::AmmendLocation(
    const std::string& sfEntityType, int32_t sfSysRef, int32_t& sfEntLocRef,
    std::string& sfDisplayName, const std::string& sfDifferentiator, std::string& sfAddress1,
    std::string& sfAddress2, std::string& sfAddress3, std::string& sfTown, std::string& sfCounty,
    std::string& sfPostcode, std::string& sfCountry, int32_t sfCRef, std::string& sfMain,
    int32_t sfType, const std::string& sfValidator, bool sfCheckOnly, bool& sfInvoiceAddress,
    int32_t sfLinkToIndRef, int32_t sfLinkToOrgRef, int32_t sfLinkToContRef, int32_t OverrideAction,
    const std::string& sfComments, const std::string& connectionString) {
  Posted p{sfSysRef,   sfEntLocRef, sfDisplayName,    sfDifferentiator, sfAddress1, sfAddress2,
           sfAddress3, sfTown,      sfCounty,         sfPostcode,       sfCountry,  sfCRef,
           sfMain,     sfType,      sfInvoiceAddress, sfComments};
  db::UnitOfWork work;
  int32_t result = 0;
  std::string step;
  db::Connection connection;
  auto save = [&] {
    if (!connectionString.empty()) CurrentPageContext().ConnectionString = connectionString;
    if (DisplayAsReadOnly() == 0) sfDisplayName = "";
    for (std::string* value :
         {&sfAddress1, &sfAddress2, &sfAddress3, &sfTown, &sfCounty, &sfPostcode, &sfCountry}) {
      *value = text::Trim(*value);
    }
    step = "1";
    std::string messages = MandatoryMessages(sfValidator, p);
    step = "2";
    if (!messages.empty()) {
      LastError = messages;
      result = -1;
      return;
    }
    if (sfCheckOnly) return;

    connection.Open(CurrentPageContext().ConnectionString);
    step = "3";
    std::optional<Owner> named = OwnerOf(sfEntityType);
    if (!named) {
      result = sfEntLocRef;  // no owner: nothing to save, no further links
      return;
    }
    const Owner owner = *named;
    const OwnerSql& sql = SqlOf(owner);
    // Organisations and contacts report step 3 from here on.
    auto mark = [&](const char* marker) {
      if (owner == Owner::kIndividual) step = marker;
    };
    // The save fails as a whole; a cause an inner writer left in LastError stays.
    auto not_saved = [&](const std::string& cause = "") {
      LastError = (cause.empty() ? "" : cause + "<br>") +
                  ErrorStepText(AutomationError(0, kNotSaved), step);
      result = 0;
    };
    // Runs an inner writer; true when the save still stands after it.
    auto stands_after = [&](auto&& writer) {
      const std::string before = LastError;
      writer();
      if (!db::UnitOfWork::ActiveFailed()) return true;
      not_saved(LastError != before ? LastError : "");
      return false;
    };

    mark("4");
    if (locations::AsNumber(general::GetSqlValue(sql.main_count + Dec(sfSysRef), "")) == 0) {
      sfMain = "Y";
    }

    int32_t location_ref = 0;
    int32_t action = 0;
    if (sfEntLocRef == 0) {
      mark("5");
      if (!stands_after(
              [&] { location_ref = InsertFor(*this, owner, p, owner != Owner::kOrganisation); })) {
        return;
      }
      if (location_ref < 1) return not_saved();
      action = kActionReplace;
      sfEntLocRef =
          locations::KeyOf(general::GetSqlValue(sql.new_link_key + Dec(location_ref), ""));
    } else {
      mark("6");
      LastSql = sql.stored_link + Dec(sfEntLocRef);
      db::Recordset row = connection.Execute(LastSql);
      // A link of another owner is handled as a key that names no link.
      bool owned =
          locations::AsNumber(general::GetSqlValue(
              sql.owner_check + Dec(sfEntLocRef) + sql.owner_column + Dec(sfSysRef), "")) > 0;
      if (!owned) row = db::Recordset(row.FieldNames(), {});
      int16_t changes = CountChanges(row, p);
      location_ref = CLng(row.Field("location_ref"));
      row.Close();
      mark("7");
      if (changes == 0) return;

      if (owner != Owner::kContact) {
        action = CInt(general::GetWebConfig("globalLocationUpdate_" + Dec(sfType), 1));
      }
      if (sfEntLocRef > 0 &&
          locations::AsNumber(general::GetSqlValue(
              sql.edit_link_count + Dec(sfEntLocRef) + " AND edit_link = 0", "")) > 0) {
        action = kActionReplace;
      }
      mark("8");  // the writers of the chosen action run under step 8
      if (OverrideAction > 0) action = OverrideAction;
      if (action != kActionUpdate && action != kActionReplace) {
        int16_t threshold = CInt(general::GetWebConfig("globalNewUpdate", 1));
        action = changes >= threshold ? kActionReplace : kActionUpdate;
      }
      if (action == kActionUpdate) {
        if (!stands_after([&] { UpdateFor(*this, owner, p, location_ref); })) return;
      } else {
        // The old link ends only once its replacement is stored.
        if (!stands_after(
                [&] { location_ref = InsertFor(*this, owner, p, /*keep_display=*/true); })) {
          return;
        }
        if (location_ref < 1) return not_saved();
        if (!stands_after([&] { EndLink(*this, owner, sfEntLocRef); })) return;
      }
      mark("9");
    }

    if (location_ref >= 1 && action == kActionReplace) {
      if (!stands_after([&] {
            LinkFurtherOwners(*this, p, location_ref, sfLinkToIndRef, sfLinkToOrgRef,
                              sfLinkToContRef);
          })) {
        return;
      }
    }
    result = sfEntLocRef;
  };
  bool trapped = DebugErrorCapture(
      LastError, [&](const AutomationError& e) { return ErrorStepText(e, step); },
      [&] {
        save();
        work.Commit();
      });
  connection.Close();
  // Nothing of a save that failed anywhere stays, and no key of it is answered.
  if (trapped || !work.committed()) result = 0;
  return result;
}

}  // namespace mervox
