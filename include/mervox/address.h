// address: the object (mervox170100.address) through which the site's pages read
// and write contact records and build the contact forms. A page creates it, the
// host runs OnStartPage with the scripting context, the page sets the thread's
// PageContext through the setters below, then calls the record operations and
// form builders. An object is used by one thread; its setters write that
// thread's PageContext, which every object on the thread shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/object.h"
#include "mervox/variant.h"
#include "mervox/web/scripting_context.h"

namespace mervox {

class address : public Object {
 public:
  // PafScriptPending starts True; the page context is not touched.
  address();
  std::string_view ClassName() const override { return "address"; }

  // The last SQL text that a method of this object built; the page may overwrite it.
  std::string LastSql;
  // The last captured error text or diagnostic; never cleared by the object.
  std::string LastError;

  // Sets PageContext.AdminMode: True only when the host has authenticated the
  // request as an administrator's and its cookie "ADMIN" holds True (any case).
  // A missing context or request raises error 91 (the flag is then False).
  void OnStartPage(const std::shared_ptr<web::ScriptingContext>& PassedScriptingContext);

  // The setters: each writes one field of PageContext and cannot fail.
  void SysDebug(bool bDebug);                       // DebugMode
  void OnErrorOnly(bool bErrOnly);                  // ErrorsOnly
  void RemoteHostIP(const std::string& IPAddress);  // CallerIP
  // ConnectionString, also when "" (unlike a method's connection-string argument).
  void Connection(const std::string& connectionString);
  void TextID(int32_t TxtID);  // TextSetId
  // WebTextCache / WebConfigCache: a shared reference to the page's dictionary
  // (nullptr empties the field; the next lookup then creates an empty one).
  void appDictShowText(std::shared_ptr<AppDictionary> dictObjDictShowText);
  void appDictWebConfig(std::shared_ptr<AppDictionary> dictDictWebConfig);

  // --- form builders -------------------------------------------------------
  // Labels come from general::GetWebText and are written unencoded (they are the
  // site's markup); values the builders write themselves are HTML-encoded.
  // oFormValidatorPassed must hold the page's FormValidator (Nothing fails with
  // 91, anything else with 13); hidden fields and lockable controls are made and
  // registered through it. A non-empty connectionString becomes the thread's.

  // The e-mail rows: address, type (a row with the type select, or the hidden
  // field EmailType) and the default flag (or the hidden field main "N"). With
  // DebugMode on, errors after the validator is taken end it with LastError set
  // to the error and an eight-line dump, and the rows built so far are returned;
  // a run without error leaves the dump there too unless ErrorsOnly.
  std::string BuildEmail(const std::string& sfEmail = "", bool Main = false, bool Readonly = false,
                         int32_t sfEmailType = 0, const std::string& sfEmailTypeList = "",
                         bool NoMain = false, bool sfContainsBoolean = false,
                         const std::string& sfContainsLookupType = "",
                         const std::string& connectionString = "",
                         const Variant& oFormValidatorPassed = Variant());
  // The select of the lookups whose keys AddressTypes lists (comma-separated
  // whole numbers in the 32-bit range; anything else gives Empty with no query),
  // optionally filtered on a lookup_code prefix (kept when ContainsBoolean, left
  // out otherwise), ordered by description; DefaultID is selected. Empty when no
  // row qualifies. Debug capture as BuildEmail (the dump: query and filter).
  Variant AddressDropDownList(const std::string& AddressTypes, int32_t DefaultID = 0,
                              const std::string& SelectID = "LocType", bool ContainsBoolean = false,
                              const std::string& ContainsLookupType = "",
                              const std::string& connectionString = "");

  // The parameters of BuildAddress, in interface order, with its defaults.
  struct BuildAddressArgs {
    int16_t detailsbitwise = 0;    // which fields are shown (AddressFieldBits)
    int16_t mandatorybitwise = 0;  // which shown fields are starred and listed
    std::string sfDisplayName, sfDifferentiator, sfAdd1, sfAdd2, sfAdd3, sfTown, sfCounty,
        sfPostcode, sfCountry;
    // In-out: an empty one receives the key of country "UK" ("False" when there
    // is none) when the country select is shown.
    std::string sfCountryRef;
    int32_t sfDefaultAddrssType = 0;
    std::string sfAddressTypeList;  // a list of lookup keys for the LocType select
    std::string sfMain = "Y";
    bool sfShowMain = true;
    std::string sfEntityType;
    int32_t sfSysRef = 0;
    int32_t sfLocRef = 0;
    std::string sfPafPrefix, sfComments, connectionString;
    Variant oFormValidatorPassed;
  };
  // The rows of the address form, its hidden fields (EntityType, SysRef, LocRef
  // and AddValidate, the mandatory-field list that AmmendLocation checks) and,
  // when globalEnablePaf is on, the postcode-lookup row and script (the script
  // file once per object). No error trap: failures raise and return nothing.
  Variant BuildAddress(BuildAddressArgs& args);

  // --- locations: inserts, links, updates, owner change, ending, save --------
  // In-out parameters are the non-const references. Each writer first stores a
  // non-empty connectionString in PageContext, then sends every statement on
  // the context's connection string; no writer uses a transaction.

  // Address1, Town and County (upper-cased), trimmed; the non-blank ones joined
  // by ", ". With DebugMode a failure is written to LastError.
  std::string DisplayAddressName(const std::string& Address1, const std::string& Town = "",
                                 const std::string& County = "");

  // Stores a new location, linked to the owner as main when the owner has no
  // main link; returns the new location_ref, or 0 when the location insert is
  // rejected (then nothing else is written). Writes back Display (derived when
  // ""), Country (the lookup text when CountryRef > 0), Main ("'Y'" or "Null"),
  // EditLink (1 when not 0) and IsInvoiceAddress (True when the member row has
  // no invoice location). LastSql: the link INSERT. DebugMode traps failures
  // (LastError "Description: ...<br>Source: ...<br>Step: n of 6").
  int32_t InsertIndividualAddress(int32_t individualRef, std::string& Display,
                                  const std::string& Differentiator, const std::string& Address1,
                                  const std::string& Address2, const std::string& Address3,
                                  const std::string& Town, const std::string& County,
                                  const std::string& Postcode, std::string& Country,
                                  int32_t CountryRef, int32_t AddressType, int32_t Region1,
                                  int16_t Region2, std::string& Main, uint8_t& EditLink,
                                  bool& IsInvoiceAddress, const std::string& Comments = "",
                                  const std::string& connectionString = "");
  // As InsertIndividualAddress for a contact: no member row, no error trap.
  int32_t InsertContactAddress(int32_t contactRef, std::string& Display,
                               const std::string& Differentiator, const std::string& Address1,
                               const std::string& Address2, const std::string& Address3,
                               const std::string& Town, const std::string& County,
                               const std::string& Postcode, std::string& Country,
                               int32_t CountryRef, int32_t AddressType, int32_t Region1,
                               int16_t Region2, std::string& Main, uint8_t& EditLink,
                               const std::string& Comments = "",
                               const std::string& connectionString = "");
  // As InsertIndividualAddress for an organisation, without the error trap.
  int32_t InsertOrganisationAddress(int32_t organisationRef, std::string& Display,
                                    const std::string& Differentiator, const std::string& Address1,
                                    const std::string& Address2, const std::string& Address3,
                                    const std::string& Town, const std::string& County,
                                    const std::string& Postcode, std::string& Country,
                                    int32_t CountryRef, int32_t AddressType, int32_t Region1,
                                    int16_t Region2, std::string& Main, uint8_t& EditLink,
                                    bool& IsInvoiceAddress, const std::string& Comments = "",
                                    const std::string& connectionString = "");

  // Links the owner to an existing location (main when the owner has no main
  // link); returns the new link key, 0 when the insert is rejected (the member
  // row is then left alone). Writes back Main ("'Y'" or "Null") and
  // IsInvoiceAddress. LastSql: the link INSERT. Failures raise.
  int32_t CreateIndividualLinkAddress(int32_t individualRef, int32_t LocationRef,
                                      int32_t AddressType, std::string& Main, uint8_t EditLink,
                                      bool& IsInvoiceAddress,
                                      const std::string& Differentiator = "",
                                      const std::string& connectionString = "");
  int32_t CreateContactLinkAddress(int32_t contactRef, int32_t LocationRef, int32_t AddressType,
                                   std::string& Main, uint8_t EditLink,
                                   const std::string& Differentiator = "",
                                   const std::string& connectionString = "");
  int32_t CreateOrganisationLinkAddress(int32_t organisationRef, int32_t LocationRef,
                                        int32_t AddressType, std::string& Main, uint8_t EditLink,
                                        bool& IsInvoiceAddress,
                                        const std::string& Differentiator = "",
                                        const std::string& connectionString = "");

  // Rewrites every column of the location and, when IndLocRef > 0, the link, in
  // one batch; returns LocationRef. Writes back Display, Country and Main
  // ("'Y'" when it came in "Y", else "Null"). Failures raise.
  int32_t UpdateIndividualAddress(
      int32_t LocationRef, int32_t IndLocRef, std::string& Display,
      const std::string& Differentiator, const std::string& Address1, const std::string& Address2,
      const std::string& Address3, const std::string& Town, const std::string& County,
      const std::string& Postcode, std::string& Country, int32_t CountryRef, int32_t AddressType,
      int32_t Region1, int16_t Region2, std::string& Main, const std::string& ValidFrom = "",
      const std::string& ValidTo = "", bool IsInvoiceAddress = false,
      const std::string& Comments = "", const std::string& connectionString = "");
  // As UpdateIndividualAddress for the location the contact link names; returns
  // that location_ref. A link key that names no link sends nothing and fails.
  // DebugMode traps failures (LastError "number: description", result 0).
  int32_t UpdateContactAddress(int32_t ContLocRef, std::string& Display,
                               const std::string& Differentiator, const std::string& Address1,
                               const std::string& Address2, const std::string& Address3,
                               const std::string& Town, const std::string& County,
                               const std::string& Postcode, std::string& Country,
                               int32_t CountryRef, int32_t AddressType, int32_t Region1,
                               int16_t Region2, std::string& Main,
                               const std::string& ValidFrom = "", const std::string& ValidTo = "",
                               const std::string& Comments = "",
                               const std::string& connectionString = "");
  // As UpdateIndividualAddress; Main other than "Y" is written as 'N'.
  int32_t UpdateOrganisationAddress(
      int32_t LocationRef, int32_t OrgLocRef, std::string& Display,
      const std::string& Differentiator, const std::string& Address1, const std::string& Address2,
      const std::string& Address3, const std::string& Town, const std::string& County,
      const std::string& Postcode, std::string& Country, int32_t CountryRef, int32_t AddressType,
      int32_t Region1, int16_t Region2, std::string& Main, const std::string& ValidFrom = "",
      const std::string& ValidTo = "", bool IsInvoiceAddress = false,
      const std::string& Comments = "", const std::string& connectionString = "");

  // Makes the link NewOwnerRef (of the table EntityType's first letter names:
  // I, O or C) the only one of LocationRef with edit_link 1. False, and nothing
  // written, when that link does not exist or belongs to another location.
  // DebugMode traps failures (LastError "number: description", result False).
  bool ChangeLocationOwner(int32_t LocationRef, int32_t NewOwnerRef = 0,
                           const std::string& EntityType = "");
  // Ends each link whose key is above 0 (valid_to = getdate()); returns Empty.
  Variant InvalidateLocation(int32_t sfIndLocRef, int32_t sfOrgLocRef = 0,
                             int32_t sfContLocRef = 0);

  // Saves a posted address: checks the MandatoryFieldList sfValidator (-1 and
  // the messages in LastError when a field is missing), then stores a new
  // address, or changes the stored link in place or ends it and stores a new
  // one. Returns the link key (sfEntLocRef), or 0 after check-only mode, when
  // nothing changed, when the address could not be saved, or after a trapped
  // failure (DebugMode). Writes back the trimmed address texts and the writers'
  // in-out values.
  int32_t AmmendLocation(const std::string& sfEntityType, int32_t sfSysRef, int32_t& sfEntLocRef,
                         std::string& sfDisplayName, const std::string& sfDifferentiator,
                         std::string& sfAddress1, std::string& sfAddress2, std::string& sfAddress3,
                         std::string& sfTown, std::string& sfCounty, std::string& sfPostcode,
                         std::string& sfCountry, int32_t sfCRef, std::string& sfMain,
                         int32_t sfType, const std::string& sfValidator, bool sfCheckOnly,
                         bool& sfInvoiceAddress, int32_t sfLinkToIndRef = 0,
                         int32_t sfLinkToOrgRef = 0, int32_t sfLinkToContRef = 0,
                         int32_t OverrideAction = 0, const std::string& sfComments = "",
                         const std::string& connectionString = "");

 private:
  // True until BuildAddress has emitted the address-finder script include once.
  bool PafScriptPending;
};

}  // namespace mervox
