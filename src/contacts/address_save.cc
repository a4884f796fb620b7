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
#include "contacts/owner_sql.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using locations::Dec;

using general::WebConfigValueType;
using locations::Owner;
using locations::OwnerSql;
using locations::SqlOf;

constexpr int32_t kActionUpdate = 1;
constexpr int32_t kActionReplace = 2;
constexpr const char* kNotSaved = "The address could not be saved";

// globalDisplayAsReadOnly unconverted, as a number (missing is 0; other texts raise 13).
double DisplayAsReadOnly() {
  return locations::AsNumber(
      general::GetWebConfig("globalDisplayAsReadOnly", WebConfigValueType::kAsFound));
}

// Whether the field that code names is missing. Unknown codes name no field.
bool FieldMissing(const std::string& code, const SaveForm& p) {
  if (code == "DISPLAYNAME") return DisplayAsReadOnly() == 1 && p.DisplayName.empty();
  if (code == "DIFFERENTIATOR") return p.Differentiator.empty();
  if (code == "ADD1") return p.Address1.empty();
  if (code == "ADD2") return p.Address2.empty();
  if (code == "ADD3") return p.Address3.empty();
  if (code == "TOWN") return p.Town.empty();
  if (code == "COUNTY") return p.County.empty();
  if (code == "POSTCODE") return p.Postcode.empty();
  if (code == "COUNTRY") return p.Country.empty();
  if (code == "CREF") return p.CRef == 0;
  if (code == "COMM") return p.Comments.empty();
  return false;
}

// The messages for the missing fields of the MandatoryFieldList, "" when none.
std::string MandatoryMessages(std::string_view validator, const SaveForm& p) {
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
int16_t CountChanges(const db::Recordset& row, const SaveForm& p) {
  int16_t changes = 0;
  auto differs = [&](std::string_view column, const std::string& posted) {
    if (FieldText(row, column) != posted) ++changes;
  };
  if (CInt(general::GetWebConfig("globalDisplayAsReadOnly", WebConfigValueType::kInteger)) == 1) {
    differs("display_name", p.DisplayName);
  }
  differs("main_location", p.Main);
  differs("differentiator", p.Differentiator);
  if (FieldNumber(row, "type") != p.Type) ++changes;
  differs("address1", p.Address1);
  differs("address2", p.Address2);
  differs("address3", p.Address3);
  differs("town", p.Town);
  differs("county", p.County);
  differs("postcode", p.Postcode);
  // The country lookup is read whatever the first comparison gives.
  std::string stored_country = FieldText(row, "country");
  Variant described = general::GetSqlValue(
      "SELECT lookup_full_desc FROM lookup WHERE lookup_ref = " + Dec(p.CRef), "");
  bool matches_description = described.IsString() && described.AsString() == stored_country;
  if (stored_country != p.Country && !matches_description) ++changes;
  if (FieldNumber(row, "country_ref") != p.CRef) ++changes;
  differs("comments", p.Comments);
  return changes;
}

// The posted address as the location writers take it.
LocationArgs AddressOf(const SaveForm& p) {
  return LocationArgs{.Display = p.DisplayName,
                      .Differentiator = p.Differentiator,
                      .Address1 = p.Address1,
                      .Address2 = p.Address2,
                      .Address3 = p.Address3,
                      .Town = p.Town,
                      .County = p.County,
                      .Postcode = p.Postcode,
                      .Country = p.Country,
                      .CountryRef = p.CRef,
                      .AddressType = p.Type,
                      .Main = p.Main,
                      .IsInvoiceAddress = p.InvoiceAddress,
                      .Comments = p.Comments};
}

// Hands what a writer wrote back into its arguments to the posted form when
// the writer ends, also when it raises, as the caller's variables would see it.
struct TakeBack {
  SaveForm& form;
  const LocationArgs& args;
  bool display;
  ~TakeBack() {
    if (display) form.DisplayName = args.Display;
    form.Country = args.Country;
    form.Main = args.Main;
    form.InvoiceAddress = args.IsInvoiceAddress;
  }
};

// The owner's insert of a new location; returns the new location key (0 when rejected).
int32_t InsertFor(address& self, Owner owner, SaveForm& p, bool keep_display) {
  LocationArgs args = AddressOf(p);
  args.OwnerRef = p.SysRef;
  args.EditLink = 1;
  if (!keep_display) args.Display = "";  // a new organisation address takes the derived name
  TakeBack take_back{p, args, keep_display};
  switch (owner) {
    case Owner::kIndividual:
      return self.InsertIndividualAddress(args);
    case Owner::kOrganisation:
      return self.InsertOrganisationAddress(args);
    case Owner::kContact:
      break;
  }
  return self.InsertContactAddress(args);
}

// Action 1: the owner's update in place.
void UpdateFor(address& self, Owner owner, SaveForm& p, int32_t location_ref) {
  LocationArgs args = AddressOf(p);
  args.LocationRef = location_ref;
  args.LinkRef = p.EntLocRef;
  TakeBack take_back{p, args, /*display=*/true};
  switch (owner) {
    case Owner::kIndividual:
      self.UpdateIndividualAddress(args);
      break;
    case Owner::kOrganisation:
      self.UpdateOrganisationAddress(args);
      break;
    case Owner::kContact:
      self.UpdateContactAddress(args);
      break;
  }
}

void EndLink(address& self, Owner owner, int32_t link_ref) {
  self.InvalidateLocation(owner == Owner::kIndividual ? link_ref : 0,
                          owner == Owner::kOrganisation ? link_ref : 0,
                          owner == Owner::kContact ? link_ref : 0);
}

// The further owners of a new location; what the links hand back stays here.
void LinkFurtherOwners(address& self, const SaveForm& p, int32_t location_ref, int32_t ind_ref,
                       int32_t org_ref, int32_t cont_ref) {
  if (ind_ref > 0) {
    std::string main = "N";
    bool invoice = false;
    self.CreateIndividualLinkAddress(ind_ref, location_ref, p.Type, main, 0, invoice,
                                     p.Differentiator, "");
  }
  if (org_ref > 0) {
    std::string main = "N";
    bool invoice = false;
    self.CreateOrganisationLinkAddress(org_ref, location_ref, p.Type, main, 0, invoice,
                                       p.Differentiator, "");
  }
  if (cont_ref > 0) {
    std::string main = "Y";
    self.CreateContactLinkAddress(cont_ref, location_ref, p.Type, main, 0, p.Differentiator, "");
  }
}

}  // namespace

int32_t address::AmmendLocation(SaveForm& f) {
  db::UnitOfWork work;
  int32_t result = 0;
  std::string step;
  db::Connection connection;
  auto save = [&] {
    AdoptConnectionString(f.connectionString);
    if (DisplayAsReadOnly() == 0) f.DisplayName = "";
    for (std::string* value :
         {&f.Address1, &f.Address2, &f.Address3, &f.Town, &f.County, &f.Postcode, &f.Country}) {
      *value = text::Trim(*value);
    }
    step = "1";
    std::string messages = MandatoryMessages(f.Validator, f);
    step = "2";
    if (!messages.empty()) {
      LastError = messages;
      result = -1;
      return;
    }
    if (f.CheckOnly) return;

    connection = OpenContextConnection();
    step = "3";
    std::optional<Owner> named = locations::OwnerOfEntityType(f.EntityType);
    if (!named) {
      result = f.EntLocRef;  // no owner: nothing to save, no further links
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
    if (locations::AsNumber(general::GetSqlValue(sql.save_main_count + Dec(f.SysRef), "")) == 0) {
      f.Main = "Y";
    }

    int32_t location_ref = 0;
    int32_t action = 0;
    if (f.EntLocRef == 0) {
      mark("5");
      if (!stands_after(
              [&] { location_ref = InsertFor(*this, owner, f, owner != Owner::kOrganisation); })) {
        return;
      }
      if (location_ref < 1) return not_saved();
      action = kActionReplace;
      f.EntLocRef =
          locations::KeyOf(general::GetSqlValue(sql.new_link_key + Dec(location_ref), ""));
    } else {
      mark("6");
      LastSql = sql.stored_link + Dec(f.EntLocRef);
      db::Recordset row = connection.Execute(LastSql);
      // A link of another owner is handled as a key that names no link.
      bool owned =
          locations::AsNumber(general::GetSqlValue(
              sql.link_count + Dec(f.EntLocRef) + sql.owner_column + Dec(f.SysRef), "")) > 0;
      if (!owned) row = db::Recordset(row.FieldNames(), {});
      int16_t changes = CountChanges(row, f);
      location_ref = CLng(row.Field("location_ref"));
      row.Close();
      mark("7");
      if (changes == 0) return;

      if (owner != Owner::kContact) {
        action = CInt(general::GetWebConfig("globalLocationUpdate_" + Dec(f.Type),
                                            WebConfigValueType::kInteger));
      }
      if (f.EntLocRef > 0 &&
          locations::AsNumber(general::GetSqlValue(
              sql.link_count + Dec(f.EntLocRef) + " AND edit_link = 0", "")) > 0) {
        action = kActionReplace;
      }
      mark("8");  // the writers of the chosen action run under step 8
      if (f.OverrideAction > 0) action = f.OverrideAction;
      if (action != kActionUpdate && action != kActionReplace) {
        int16_t threshold =
            CInt(general::GetWebConfig("globalNewUpdate", WebConfigValueType::kInteger));
        action = changes >= threshold ? kActionReplace : kActionUpdate;
      }
      if (action == kActionUpdate) {
        if (!stands_after([&] { UpdateFor(*this, owner, f, location_ref); })) return;
      } else {
        // The old link ends only once its replacement is stored.
        if (!stands_after(
                [&] { location_ref = InsertFor(*this, owner, f, /*keep_display=*/true); })) {
          return;
        }
        if (location_ref < 1) return not_saved();
        if (!stands_after([&] { EndLink(*this, owner, f.EntLocRef); })) return;
      }
      mark("9");
    }

    if (location_ref >= 1 && action == kActionReplace) {
      if (!stands_after([&] {
            LinkFurtherOwners(*this, f, location_ref, f.LinkToIndRef, f.LinkToOrgRef,
                              f.LinkToContRef);
          })) {
        return;
      }
    }
    result = f.EntLocRef;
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
