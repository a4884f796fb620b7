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
  for (const std::string& piece : text::Split(validator, '|')) {
    std::string_view item = piece;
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

// The steps of a save as LastError names them ("Step: 4"); a failure before the
// first names none. Organisations and contacts stay at kOwner from there on.
enum class SaveStep {
  kNone,
  kTrimmed,     // the address texts trimmed; the mandatory check runs
  kChecked,     // the mandatory check done
  kOwner,       // the connection open, the owner known
  kMainRule,    // the owner's main-address count
  kNewAddress,  // a new address stored
  kStoredLink,  // the stored link read and compared
  kCompared,    // the changes counted, the action chosen
  kWriters,     // the writers of the chosen action
  kWritten,     // an existing address saved
};

std::string StepMarker(SaveStep step) {
  return step == SaveStep::kNone ? std::string() : std::to_string(static_cast<int>(step));
}

// One run of AmmendLocation: the check of the posted form, then the save of a
// new address or of a changed one, then the further owners of a stored location.
class AddressSave {
 public:
  AddressSave(address& self, SaveForm& form) : self_(self), f_(form) {}

  // The whole save; result() is its answer when it ends without raising.
  void Run() {
    AdoptConnectionString(f_.connectionString);
    if (!Check() || f_.CheckOnly) return;

    connection_ = OpenContextConnection();
    step_ = SaveStep::kOwner;
    std::optional<Owner> named = locations::OwnerOfEntityType(f_.EntityType);
    if (!named) {
      result_ = f_.EntLocRef;  // no owner: nothing to save, no further links
      return;
    }
    owner_ = *named;
    sql_ = &SqlOf(owner_);

    Mark(SaveStep::kMainRule);
    if (locations::AsNumber(general::GetSqlValue(sql_->save_main_count + Dec(f_.SysRef), "")) ==
        0) {
      f_.Main = "Y";
    }
    int32_t location_ref = 0;
    int32_t action = 0;
    if (!(f_.EntLocRef == 0 ? SaveNew(location_ref, action) : SaveChanged(location_ref, action))) {
      return;
    }
    if (location_ref >= 1 && action == kActionReplace && !StandsAfter([&] {
          LinkFurtherOwners(self_, f_, location_ref, f_.LinkToIndRef, f_.LinkToOrgRef,
                            f_.LinkToContRef);
        })) {
      return;
    }
    result_ = f_.EntLocRef;
  }

  void Close() { connection_.Close(); }
  SaveStep step() const { return step_; }
  int32_t result() const { return result_; }

 private:
  // The posted texts trimmed, then the mandatory check: false when a declared
  // field is missing (LastError lists them, the result is -1).
  bool Check() {
    if (DisplayAsReadOnly() == 0) f_.DisplayName = "";
    for (std::string* value : {&f_.Address1, &f_.Address2, &f_.Address3, &f_.Town, &f_.County,
                               &f_.Postcode, &f_.Country}) {
      *value = text::Trim(*value);
    }
    step_ = SaveStep::kTrimmed;
    std::string messages = MandatoryMessages(f_.Validator, f_);
    step_ = SaveStep::kChecked;
    if (messages.empty()) return true;
    self_.LastError = messages;
    result_ = -1;
    return false;
  }

  // A new address: the owner's insert, then the key of its new link.
  bool SaveNew(int32_t& location_ref, int32_t& action) {
    Mark(SaveStep::kNewAddress);
    if (!StandsAfter(
            [&] { location_ref = InsertFor(self_, owner_, f_, owner_ != Owner::kOrganisation); })) {
      return false;
    }
    if (location_ref < 1) return NotSaved();
    action = kActionReplace;
    f_.EntLocRef =
        locations::KeyOf(general::GetSqlValue(sql_->new_link_key + Dec(location_ref), ""));
    return true;
  }

  // An existing link: the changes against the stored address decide whether
  // it changes in place (action 1) or is ended and stored anew (action 2).
  // False when nothing changed or the save failed.
  bool SaveChanged(int32_t& location_ref, int32_t& action) {
    Mark(SaveStep::kStoredLink);
    int16_t changes = StoredChanges(location_ref);
    Mark(SaveStep::kCompared);
    if (changes == 0) return false;

    if (owner_ != Owner::kContact) {
      action = CInt(general::GetWebConfig("globalLocationUpdate_" + Dec(f_.Type),
                                          WebConfigValueType::kInteger));
    }
    if (f_.EntLocRef > 0 &&
        locations::AsNumber(general::GetSqlValue(
            sql_->link_count + Dec(f_.EntLocRef) + " AND edit_link = 0", "")) > 0) {
      action = kActionReplace;
    }
    Mark(SaveStep::kWriters);
    if (f_.OverrideAction > 0) action = f_.OverrideAction;
    if (action != kActionUpdate && action != kActionReplace) {
      int16_t threshold =
          CInt(general::GetWebConfig("globalNewUpdate", WebConfigValueType::kInteger));
      action = changes >= threshold ? kActionReplace : kActionUpdate;
    }
    if (action == kActionUpdate) {
      if (!StandsAfter([&] { UpdateFor(self_, owner_, f_, location_ref); })) return false;
    } else {
      // The old link ends only once its replacement is stored.
      if (!StandsAfter(
              [&] { location_ref = InsertFor(self_, owner_, f_, /*keep_display=*/true); })) {
        return false;
      }
      if (location_ref < 1) return NotSaved();
      if (!StandsAfter([&] { EndLink(self_, owner_, f_.EntLocRef); })) return false;
    }
    Mark(SaveStep::kWritten);
    return true;
  }

  // The stored link and location of the posted key: how many posted values
  // differ, and its location key.
  int16_t StoredChanges(int32_t& location_ref) {
    self_.LastSql = sql_->stored_link + Dec(f_.EntLocRef);
    db::Recordset row = connection_.Execute(self_.LastSql);
    // A link of another owner is handled as a key that names no link.
    bool owned =
        locations::AsNumber(general::GetSqlValue(
            sql_->link_count + Dec(f_.EntLocRef) + sql_->owner_column + Dec(f_.SysRef), "")) > 0;
    if (!owned) row = db::Recordset(row.FieldNames(), {});
    int16_t changes = CountChanges(row, f_);
    location_ref = CLng(row.Field("location_ref"));
    row.Close();
    return changes;
  }

  void Mark(SaveStep step) {
    if (owner_ == Owner::kIndividual) step_ = step;
  }
  // The save fails as a whole; a cause an inner writer left in LastError stays.
  bool NotSaved(const std::string& cause = "") {
    self_.LastError = (cause.empty() ? "" : cause + "<br>") +
                      ErrorStepText(AutomationError(0, kNotSaved), StepMarker(step_));
    result_ = 0;
    return false;
  }
  // Runs an inner writer; true when the save still stands after it.
  template <typename Writer>
  bool StandsAfter(Writer&& writer) {
    const std::string before = self_.LastError;
    writer();
    if (!db::UnitOfWork::ActiveFailed()) return true;
    return NotSaved(self_.LastError != before ? self_.LastError : "");
  }

  address& self_;
  SaveForm& f_;
  db::Connection connection_;
  SaveStep step_ = SaveStep::kNone;
  Owner owner_ = Owner::kIndividual;
  const OwnerSql* sql_ = nullptr;
  int32_t result_ = 0;
};

}  // namespace

int32_t address::AmmendLocation(SaveForm& f) {
  db::UnitOfWork work;
  AddressSave save(*this, f);
  bool trapped = DebugErrorCapture(
      LastError,
      [&](const AutomationError& e) { return ErrorStepText(e, StepMarker(save.step())); },
      [&] {
        save.Run();
        work.Commit();
      });
  save.Close();
  // Nothing of a save that failed anywhere stays, and no key of it is answered.
  return trapped || !work.committed() ? 0 : save.result();
}

}  // namespace mervox
