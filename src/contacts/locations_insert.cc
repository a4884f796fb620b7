// address: the display name, the location inserts (a new location and its
// link) and the link writers (a link to an existing location). Each keeps the
// main-address rule and the member's invoice-address rule.
#include <string>

#include "common/debug_error_capture.h"
#include "contacts/locations_internal.h"
#include "mervox/address.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using locations::Dec;

// What an owner's writers send, apart from the values.
struct OwnerSql {
  const char* main_count;
  const char* main_reset;
  const char* insert_link_head;  // the insert family's link statement
  const char* link_head;         // the link family's statement
  const char* member_count;      // nullptr: the owner has no member row
  const char* member_where;
};

constexpr OwnerSql kIndividual = {
    "SELECT count(*) FROM individual_loc WHERE main_location = 'Y' and  individual_ref = ",
    "UPDATE individual_loc SET main_location = NULL WHERE individual_ref = ",
    "INSERT INTO individual_loc (individual_ref, differentiator, type, location_ref, valid_from, "
    "main_location, edit_link, comments) VALUES (",
    "INSERT INTO individual_loc (individual_ref, type, location_ref, valid_from, main_location, "
    "differentiator, edit_link) VALUES (",
    "SELECT count(*) FROM member WHERE individual_ref = ",
    " WHERE individual_ref = ",
};

constexpr OwnerSql kContact = {
    "SELECT count(*) FROM contact_loc WHERE main_location = 'Y' and  contact_ref = ",
    "UPDATE contact_loc SET main_location = NULL WHERE contact_ref = ",
    "INSERT INTO contact_loc (contact_ref,differentiator, type, location_ref, valid_from, "
    "main_location, edit_link, comments) VALUES (",
    "INSERT INTO contact_loc (contact_ref, type, location_ref, valid_from, main_location, "
    "differentiator, edit_link) VALUES (",
    nullptr,
    nullptr,
};

constexpr OwnerSql kOrganisation = {
    "SELECT count(*) FROM organisation_loc WHERE main_location = 'Y' and  organisation_ref = ",
    "UPDATE organisation_loc SET main_location = NULL WHERE organisation_ref = ",
    "INSERT INTO organisation_loc (organisation_ref,differentiator, type, location_ref, "
    "valid_from, main_location, edit_link, comments) VALUES (",
    "INSERT INTO organisation_loc (organisation_ref, type, location_ref, valid_from, "
    "main_location, differentiator, edit_link) VALUES (",
    "SELECT count(*) FROM member WHERE organisation_ref = ",
    " WHERE organisation_ref = ",
};

// LastError (under DebugMode) for a location insert that the engine rejected.
std::string RejectedText() {
  AutomationError rejected(0, "The location could not be inserted");
  return "Description: " + rejected.description() + "<br>Source: " + rejected.source();
}

// LastError (under DebugMode) for a link that was refused or not stored.
std::string LinkNotStoredText() {
  AutomationError refused(0, "The address link could not be inserted");
  return "Description: " + refused.description() + "<br>Source: " + refused.source();
}

// The rest of an insert call besides the location values.
struct InsertCall {
  int32_t owner;
  const std::string& differentiator;
  int32_t address_type;
  std::string& main;
  uint8_t& edit_link;
  bool* is_invoice_address;  // nullptr for contacts
  const std::string& comments;
  const std::string& connection_string;
};

// The insert family: the location row, the main rule, the link, the invoice
// rule. step follows the markers "1" to "6"; result is set at step "5".
// Returns false when the location insert was rejected (nothing else written).
bool InsertLocation(address& self, const OwnerSql& sql, locations::LocationInput& in,
                    InsertCall& call, std::string& step, int32_t& result) {
  if (!call.connection_string.empty())
    CurrentPageContext().ConnectionString = call.connection_string;
  step = "1";
  std::string location =
      "INSERT INTO LOCATION (display_name, address1, address2, address3, town, county, postcode, "
      "country, country_ref, region1, region2) VALUES (";
  if (in.display.empty()) in.display = self.DisplayAddressName(in.address1, in.town, in.county);
  if (in.country_ref > 0) in.country = locations::CountryText(in.country_ref);
  location += locations::InsertText(in.display) + ", " + locations::InsertText(in.address1) + ", " +
              locations::InsertText(in.address2) + ", " + locations::InsertText(in.address3) +
              ", " + locations::InsertText(in.town) + ", " + locations::InsertText(in.county) +
              ", " + locations::InsertText(in.postcode, /*upper=*/true) + ", " +
              locations::InsertText(in.country) + ", " + locations::InsertNumber(in.country_ref) +
              ", " + locations::InsertNumber(in.region1) + ", " +
              locations::InsertNumber(in.region2) + ")";
  if (call.edit_link != 0) call.edit_link = 1;

  step = "2";
  int32_t key = locations::KeyOf(general::ExecuteReturnIdentity(location, ""));
  // A rejected location must not get a link or become a member's address.
  if (key < 1) return false;

  step = "3";
  locations::ApplyMainRule(sql.main_count, sql.main_reset, call.owner, call.main);

  step = "4";
  std::string link = std::string(sql.insert_link_head) + Dec(call.owner) + ", '" +
                     general::SqlQuote(text::Trim(call.differentiator)) + "', " +
                     Dec(call.address_type) + ", " + Dec(key) + ", " + "getdate(), " + call.main +
                     ", " + Dec(call.edit_link) + ", " +
                     (call.comments.empty() ? std::string("NULL)")
                                            : "'" + general::SqlQuote(call.comments) + "')");
  general::ExecuteSql(link, "");

  step = "5";
  result = key;
  if (call.is_invoice_address) {
    if (locations::MemberLacksInvoice(sql.member_count, call.owner))
      *call.is_invoice_address = true;
    if (*call.is_invoice_address) {
      general::ExecuteSql("UPDATE member SET receipt_location = " + Dec(key) +
                              ", invoice_location = " + Dec(key) + sql.member_where +
                              Dec(call.owner),
                          "");
    }
  }

  step = "6";
  self.LastSql = link;
  return true;
}

// The link family: the main rule, the link and the invoice rule, as one unit
// of work. A location key below 1 is refused before anything runs; a link the
// engine refuses undoes the main rule. Returns the new link key, 0 when
// nothing was stored.
int32_t InsertLink(address& self, const OwnerSql& sql, int32_t owner, int32_t location_ref,
                   int32_t address_type, std::string& main, uint8_t edit_link,
                   bool* is_invoice_address, const std::string& differentiator,
                   const std::string& connection_string) {
  db::UnitOfWork work;
  if (!connection_string.empty()) CurrentPageContext().ConnectionString = connection_string;
  auto not_stored = [&] {
    if (CurrentPageContext().DebugMode) self.LastError = LinkNotStoredText();
    return 0;
  };
  // No link may point at location 0.
  if (location_ref < 1) return not_stored();
  locations::ApplyMainRule(sql.main_count, sql.main_reset, owner, main);
  std::string link = std::string(sql.link_head) + Dec(owner) + ", " + Dec(address_type) + ", " +
                     Dec(location_ref) + ", " + "getdate(), " + main + ", '" +
                     general::SqlQuote(differentiator) + "', " + Dec(edit_link) + ")";
  int32_t key = locations::KeyOf(general::ExecuteReturnIdentity(link, ""));
  if (is_invoice_address) {
    if (locations::MemberLacksInvoice(sql.member_count, owner)) *is_invoice_address = true;
    if (*is_invoice_address && key >= 1) {
      general::ExecuteSql("UPDATE member SET invoice_location = " + Dec(location_ref) +
                              sql.member_where + Dec(owner),
                          "");
    }
  }
  self.LastSql = link;
  if (!work.Commit()) return not_stored();
  return key;
}

}  // namespace

std::string address::DisplayAddressName(const std::string& Address1, const std::string& Town,
                                        const std::string& County) {
  std::string name;
  DebugErrorCapture(
      LastError,
      [](const AutomationError& e) { return "DisplayAddressName:- " + ErrorNumberText(e); },
      [&] {
        for (const std::string* part : {&Address1, &Town, &County}) {
          std::string trimmed = text::Trim(*part);
          if (trimmed.empty()) continue;
          name += (part == &County ? text::UCase(trimmed) : trimmed) + ", ";
        }
        if (name.size() >= 2) name.resize(name.size() - 2);
      });
  return name;
}

int32_t address::InsertIndividualAddress(
    int32_t individualRef, std::string& Display, const std::string& Differentiator,
    const std::string& Address1, const std::string& Address2, const std::string& Address3,
    const std::string& Town, const std::string& County, const std::string& Postcode,
    std::string& Country, int32_t CountryRef, int32_t AddressType, int32_t Region1, int16_t Region2,
    std::string& Main, uint8_t& EditLink, bool& IsInvoiceAddress, const std::string& Comments,
    const std::string& connectionString) {
  locations::LocationInput in{Display,  Address1, Address2,   Address3, Town,   County,
                              Postcode, Country,  CountryRef, Region1,  Region2};
  InsertCall call{individualRef, Differentiator,    AddressType, Main,
                  EditLink,      &IsInvoiceAddress, Comments,    connectionString};
  db::UnitOfWork work;
  int32_t result = 0;
  std::string step;
  bool stored = true;
  auto shape = [&](const AutomationError& e) { return ErrorStepText(e, step + " of 6"); };
  DebugErrorCapture(LastError, shape, [&] {
    stored = InsertLocation(*this, kIndividual, in, call, step, result);
    work.Commit();
  });
  if (!stored && CurrentPageContext().DebugMode) {
    LastError = RejectedText() + "<br>Step: 2 of 6";
  }
  return work.committed() ? result : 0;
}

int32_t address::InsertContactAddress(int32_t contactRef, std::string& Display,
                                      const std::string& Differentiator,
                                      const std::string& Address1, const std::string& Address2,
                                      const std::string& Address3, const std::string& Town,
                                      const std::string& County, const std::string& Postcode,
                                      std::string& Country, int32_t CountryRef, int32_t AddressType,
                                      int32_t Region1, int16_t Region2, std::string& Main,
                                      uint8_t& EditLink, const std::string& Comments,
                                      const std::string& connectionString) {
  locations::LocationInput in{Display,  Address1, Address2,   Address3, Town,   County,
                              Postcode, Country,  CountryRef, Region1,  Region2};
  InsertCall call{contactRef, Differentiator, AddressType, Main,
                  EditLink,   nullptr,        Comments,    connectionString};
  db::UnitOfWork work;
  int32_t result = 0;
  std::string step;
  bool stored = InsertLocation(*this, kContact, in, call, step, result);
  work.Commit();
  if (!stored && CurrentPageContext().DebugMode) LastError = RejectedText();
  return work.committed() ? result : 0;
}

int32_t address::InsertOrganisationAddress(
    int32_t organisationRef, std::string& Display, const std::string& Differentiator,
    const std::string& Address1, const std::string& Address2, const std::string& Address3,
    const std::string& Town, const std::string& County, const std::string& Postcode,
    std::string& Country, int32_t CountryRef, int32_t AddressType, int32_t Region1, int16_t Region2,
    std::string& Main, uint8_t& EditLink, bool& IsInvoiceAddress, const std::string& Comments,
    const std::string& connectionString) {
  locations::LocationInput in{Display,  Address1, Address2,   Address3, Town,   County,
                              Postcode, Country,  CountryRef, Region1,  Region2};
  InsertCall call{organisationRef, Differentiator,    AddressType, Main,
                  EditLink,        &IsInvoiceAddress, Comments,    connectionString};
  db::UnitOfWork work;
  int32_t result = 0;
  std::string step;
  bool stored = InsertLocation(*this, kOrganisation, in, call, step, result);
  work.Commit();
  if (!stored && CurrentPageContext().DebugMode) LastError = RejectedText();
  return work.committed() ? result : 0;
}

int32_t address::CreateIndividualLinkAddress(int32_t individualRef, int32_t LocationRef,
                                             int32_t AddressType, std::string& Main,
                                             uint8_t EditLink, bool& IsInvoiceAddress,
                                             const std::string& Differentiator,
                                             const std::string& connectionString) {
  return InsertLink(*this, kIndividual, individualRef, LocationRef, AddressType, Main, EditLink,
                    &IsInvoiceAddress, Differentiator, connectionString);
}

int32_t address::CreateContactLinkAddress(int32_t contactRef, int32_t LocationRef,
                                          int32_t AddressType, std::string& Main, uint8_t EditLink,
                                          const std::string& Differentiator,
                                          const std::string& connectionString) {
  return InsertLink(*this, kContact, contactRef, LocationRef, AddressType, Main, EditLink, nullptr,
                    Differentiator, connectionString);
}

int32_t address::CreateOrganisationLinkAddress(int32_t organisationRef, int32_t LocationRef,
                                               int32_t AddressType, std::string& Main,
                                               uint8_t EditLink, bool& IsInvoiceAddress,
                                               const std::string& Differentiator,
                                               const std::string& connectionString) {
  return InsertLink(*this, kOrganisation, organisationRef, LocationRef, AddressType, Main, EditLink,
                    &IsInvoiceAddress, Differentiator, connectionString);
}

}  // namespace mervox
