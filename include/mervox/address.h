// address: the object (mervox170100.address) through which the site's pages read
// and write contact records and build the contact forms. A page creates it, the
// host runs OnStartPage with the scripting context, the page sets the thread's
// PageContext through the setters below, then calls the record operations and
// form builders. An object is used by one thread; its setters write that
// thread's PageContext, which every object on the thread shares. Its 43
// members (LastSql, LastError and the methods) are registered in interface
// order in src/registration/address.cc; each group below names the files that
// implement it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/object.h"
#include "mervox/variant.h"
#include "mervox/web/scripting_context.h"

namespace mervox {

// The arguments of address.BuildAddress, named and ordered as the interface's
// parameters, with its defaults.
struct BuildAddressArgs {
  int16_t detailsbitwise = 0;    // which fields are shown (AddressFieldBits)
  int16_t mandatorybitwise = 0;  // which shown fields are starred and listed
  std::string sfDisplayName{}, sfDifferentiator{}, sfAdd1{}, sfAdd2{}, sfAdd3{}, sfTown{},
      sfCounty{}, sfPostcode{}, sfCountry{};
  // In-out: an empty one receives the key of country "UK" ("False" when there
  // is none) when the country select is shown.
  std::string sfCountryRef{};
  int32_t sfDefaultAddrssType = 0;
  std::string sfAddressTypeList{};  // a list of lookup keys for the LocType select
  std::string sfMain = "Y";
  bool sfShowMain = true;
  std::string sfEntityType{};
  int32_t sfSysRef = 0;
  int32_t sfLocRef = 0;
  std::string sfPafPrefix{}, sfComments{}, connectionString{};
  Variant oFormValidatorPassed{};
};

// The arguments of the location inserts and updates, named as the interface's
// parameters. Each writer reads the fields its interface lists and writes
// back its in-out ones; the rest are left alone.
struct LocationArgs {
  int32_t OwnerRef = 0;     // inserts: individualRef, organisationRef or contactRef
  int32_t LocationRef = 0;  // individual and organisation updates
  int32_t LinkRef = 0;      // updates: IndLocRef, OrgLocRef or ContLocRef
  std::string Display{}, Differentiator{}, Address1{}, Address2{}, Address3{}, Town{}, County{},
      Postcode{}, Country{};
  int32_t CountryRef = 0, AddressType = 0, Region1 = 0;
  int16_t Region2 = 0;
  std::string Main{};
  uint8_t EditLink = 0;
  bool IsInvoiceAddress = false;
  std::string ValidFrom{}, ValidTo{}, Comments{}, connectionString{};
};

// The arguments of address.AmmendLocation: the posted address form, named as
// the interface's parameters without their "sf" prefix.
struct SaveForm {
  std::string EntityType{};
  int32_t SysRef = 0;
  int32_t EntLocRef = 0;  // in-out: the link key, 0 for a new address
  std::string DisplayName{}, Differentiator{}, Address1{}, Address2{}, Address3{}, Town{}, County{},
      Postcode{}, Country{};
  int32_t CRef = 0;
  std::string Main{};
  int32_t Type = 0;
  std::string Validator{};  // the MandatoryFieldList of the form
  bool CheckOnly = false;
  bool InvoiceAddress = false;
  int32_t LinkToIndRef = 0, LinkToOrgRef = 0, LinkToContRef = 0, OverrideAction = 0;
  std::string Comments{}, connectionString{};
};

// The parameters of AddIndividual, in interface order.
struct AddIndividualArgs {
  std::string Title;
  // In-out: stored whole, then left holding its first word, from which the
  // salutation, label and account names are made (the known-as name first).
  std::string Forenames;
  std::string Surname;
  // In-out: when empty, "M" or "F" for a title that names a gender.
  std::string Gender;
  std::string DateOfBirth;
  std::string Honours;
  int32_t Status = 0;
  std::string Comments, PreviousSurname, Overseas, ExlcudeDirectMailing;
  int32_t IndividualType = 0;
  std::string NINumber, ConectionString;
  std::string Salutation;  // stored as given; derived when ""
};

// The parameters of AddContact, in interface order.
struct AddContactArgs {
  int32_t organisationRef = 0;
  int32_t individualRef = 0;
  std::string DisplayName;  // in-out: the person's label name when ""
  std::string JobTitle;
  int32_t ContactStatus = 0;
  int32_t ContactType = 0;
  std::string ValidFrom, ValidTo;  // "" null, getdate() in any case the server's date
  // In-out: becomes "Y" when the organisation has no current main contact
  // (the person no current main organisation).
  std::string MainContact;
  std::string MainOrganisation;
  std::string ExcludeDirectM;
  int16_t Rank = 0;
  std::string connectionString;
};

// The parameters of BuildUser and BuildUserVisitor, in interface order.
// Masks: UserFieldBits 2 title, 4 forename, 8 gender, 16 telephone, 32 fax,
// 64 date of birth, 128 surname (locks only), 256 e-mail, 512 NI number;
// AlternateFieldBits 1024 salutation, 2048 honours.
struct BuildUserArgs {
  int16_t detailsbitwise = 0;    // rows shown
  int16_t mandatorybitwise = 0;  // rows starred
  bool IsUpdate = false;         // the person exists already
  // In-out: " ReadOnly" when it reads "readonly" (case and blanks aside) or
  // when the e-mail row locks, else "".
  std::string Readonly;
  std::string sfTitle, sfForename, sfSurname, sfDOB, sfGender, sfEmail, sfTelSTD, sfTelNo, sfTelExt,
      sfFaxSTD, sfFaxNo, sfFaxExt;
  int16_t readonlybitwise = 0;  // rows that lock while their value is not empty
  bool Override = false;        // e-mail and telephone rows whatever the settings say
  int32_t sfEmailType = 0;
  std::string sfEmailTypeList;
  int32_t sfTelephoneType = 0;
  std::string sfTelephoneTypeList;
  int32_t sfFaxType = 0;
  std::string sfFaxTypeList;
  std::string sfNINumber;
  bool sfCustom = false;  // the e-mail rows also need detailsbitwise 256
  std::string connectionString;
  // In-out: when "" and the salutation row is shown, the salutation made
  // from the template (as shown, not quoted for SQL).
  std::string sSalutation;
  std::string sHonours;
  int16_t iAlternateMandBitwise = 0, iAlternateViewBitwise = 0, iAlternateROBitwise = 0;
  int16_t iEditableIfEmptybitwise = 0;  // 2048: honours stay editable while empty
  bool IsPortal = false;                // globalPortalEmailUpd instead of globalEmailUpd
  Variant oFormValidatorPassed;
  int16_t iShowHonoursList = 0;  // 1: the honours tick boxes and an Other Honours row
  int16_t iShowTitlesList = 0;   // 1: the title select
};

// The parameters of BuildCompany, in interface order. CompanyFieldBits: 2
// type, 4 status (star, lock), 8 no fax extension, 16 telephone, 32 fax, 64
// parent (shown) / head count (star), 128 name, 256 e-mail, 512 no telephone
// extension, 1024 head count editable, 2048 status row, 4096 head-count row.
struct BuildCompanyArgs {
  int16_t detailsbitwise = 0;
  int16_t mandatorybitwise = 0;
  bool IsUpdate = false;
  // In-out: " ReadOnly" when it reads "readonly" (case and blanks aside) or
  // when the e-mail row locks, else "".
  std::string Readonly;
  std::string sfCompanyName, sfEmail, sfTelSTD, sfTelNo, sfTelExt, sfFaxSTD, sfFaxNo, sfFaxExt;
  int16_t readonlybitwise = 0;
  bool Override = false;
  int32_t sfEmailType = 0;
  std::string sfEmailTypeList;
  int32_t sfTelephoneType = 0;
  std::string sfTelephoneTypeList;
  int32_t sfFaxType = 0;
  std::string sfFaxTypeList;
  bool sfCustom = false;
  std::string sfParentName;
  int32_t ParentRef = 0;
  std::string sfOrgType, sfOrgTypeList;
  int32_t sfOrgTypeRef = 0;
  std::string sfOrgSts, sfOrgStsList;
  int32_t sfOrgStsRef = 0;
  std::string connectionString;
  int32_t showParent = 0;
  int32_t iHeadCount = 0;
  Variant oFormValidatorPassed;
};

// The parameters of BuildGrabDetails, in interface order. GrabFieldBits of
// detailsbitwise and emptybitwise: 2 title, 4 forename, 8 gender, 16
// telephone, 32 fax, 64 date of birth, 128 e-mail, 256 surname, 2048 NI
// number; GrabFieldBits1 of the second pair: 2 salutation, 4 honours.
struct BuildGrabDetailsArgs {
  int16_t detailsbitwise = 0;  // rows that may be shown
  int16_t emptybitwise = 0;    // rows asked for only while their value is missing
  std::string sfTitle, sfForename, sfSurname, sfDOB, sfGender, sfEmail, sfTelSTD, sfTelNo, sfTelExt,
      sfFaxSTD, sfFaxNo, sfFaxExt, sfNINumber;
  int32_t sfEmailType = 0;
  std::string sfEmailTypeList;
  int32_t sfTelephoneType = 0;
  std::string sfTelephoneTypeList;
  int32_t sfFaxType = 0;
  std::string sfFaxTypeList;
  std::string connectionString;
  std::string sfSalutation, sfHonours;
  int16_t detailsbitwise1 = 0, emptybitwise1 = 0;
  Variant oFormValidatorPassed;
  int16_t iShowHonoursList = 0;  // 1: the honours tick boxes and an Other Honours row
  int16_t iShowTitlesList = 0;   // 1: the title select
};

class address : public Object {
 public:
  // --- construction, fields, request start and page-context setters --------
  // In src/contacts/address.cc.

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
  // In src/forms/: email_block.cc (BuildEmail), lookup_drop_down.cc
  // (AddressDropDownList), address_form.cc (BuildAddress).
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

  // The rows of the address form, its hidden fields (EntityType, SysRef, LocRef
  // and AddValidate, the mandatory-field list that AmmendLocation checks) and,
  // when globalEnablePaf is on, the postcode-lookup row and script (the script
  // file once per object). No error trap: failures raise and return nothing.
  Variant BuildAddress(BuildAddressArgs& args);

  // --- locations: inserts, links, updates, owner change, ending, save --------
  // In src/contacts/: locations_insert.cc (DisplayAddressName, the inserts and
  // the links), locations_update.cc (the updates, ChangeLocationOwner,
  // InvalidateLocation), address_save.cc (AmmendLocation).
  // In-out parameters are the non-const references, or the fields of the
  // argument struct that a writer names as written back. Each writer first
  // stores a non-empty connectionString in PageContext, then sends every
  // statement on the context's connection string. Each is one unit of work
  // (mervox/db/unit_of_work.h): its statements, with those of the writers it
  // calls, run in one transaction, and a failure, trapped or not, leaves none
  // of them written.

  // Address1, Town and County (upper-cased), trimmed; the non-blank ones joined
  // by ", ". With DebugMode a failure is written to LastError.
  std::string DisplayAddressName(const std::string& Address1, const std::string& Town = "",
                                 const std::string& County = "");

  // Stores a new location, linked to the owner (OwnerRef) as main when the
  // owner has no main link; returns the new location_ref, or 0 when the location insert is
  // rejected (then nothing else is written). Writes back Display (derived when
  // ""), Country (the lookup text when CountryRef > 0), Main ("'Y'" or "Null"),
  // EditLink (1 when not 0) and IsInvoiceAddress (True when the member row has
  // no invoice location). LastSql: the link INSERT. DebugMode traps failures
  // (LastError "Description: ...<br>Source: ...<br>Step: n of 6").
  int32_t InsertIndividualAddress(LocationArgs& args);
  // As InsertIndividualAddress for a contact: no member row (IsInvoiceAddress
  // is not read), no error trap.
  int32_t InsertContactAddress(LocationArgs& args);
  // As InsertIndividualAddress for an organisation, without the error trap.
  int32_t InsertOrganisationAddress(LocationArgs& args);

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

  // Rewrites every column of the location LocationRef and, when LinkRef (the
  // interface's IndLocRef) > 0, the link, in one batch; returns LocationRef. Writes back Display,
  // Country and Main
  // ("'Y'" when it came in "Y", else "Null"). Failures raise.
  int32_t UpdateIndividualAddress(LocationArgs& args);
  // As UpdateIndividualAddress for the location the contact link LinkRef
  // (ContLocRef) names; LocationRef is not read. Returns that location_ref. A link key that names
  // no link sends nothing and fails. DebugMode traps failures (LastError "number: description",
  // result 0).
  int32_t UpdateContactAddress(LocationArgs& args);
  // As UpdateIndividualAddress; Main other than "Y" is written as 'N'.
  int32_t UpdateOrganisationAddress(LocationArgs& args);

  // Makes the link NewOwnerRef (of the table EntityType's first letter names:
  // I, O or C) the only one of LocationRef with edit_link 1. False, and nothing
  // written, when that link does not exist or belongs to another location.
  // DebugMode traps failures (LastError "number: description", result False).
  bool ChangeLocationOwner(int32_t LocationRef, int32_t NewOwnerRef = 0,
                           const std::string& EntityType = "");
  // Ends each link whose key is above 0 (valid_to = getdate()); returns Empty.
  Variant InvalidateLocation(int32_t sfIndLocRef, int32_t sfOrgLocRef = 0,
                             int32_t sfContLocRef = 0);

  // Saves a posted address: checks the MandatoryFieldList Validator (-1 and
  // the messages in LastError when a field is missing), then stores a new
  // address, or changes the stored link in place or ends it and stores a new
  // one. Returns the link key (EntLocRef), or 0 after check-only mode, when
  // nothing changed, when the address could not be saved, or after a trapped
  // failure (DebugMode). Writes back into form EntLocRef, the trimmed address
  // texts and the writers' in-out values (DisplayName, Country, Main,
  // InvoiceAddress).
  int32_t AmmendLocation(SaveForm& form);

  // --- names ------------------------------------------------------------------
  // In src/contacts/names.cc.
  // The derived names follow the templates of app_profile section "LabelName"
  // (entries Salutation, KnownAs, Label), read on every call; a missing, blank
  // or "False" entry selects the default. The placeholders <Title>, <Surname>,
  // <Forenames>, <Honours>, <Initials> and <Forename1> are exact (case counts);
  // other text stays. A non-empty connectionString first becomes the thread's.
  // Failing queries raise.

  // The first character, then each blank, "." or "-" with the character after
  // it, upper-cased from the first such separator on: "john" gives "j",
  // "john paul" "J P", "mary-jane" "M-J", "" gives "".
  Variant GetInitials(const std::string& sInput);
  // The Salutation template (default "<Title> <Surname>") filled in, trimmed.
  Variant GetSalutationName(const std::string& Title = "", const std::string& Surname = "",
                            const std::string& Forenames = "", const std::string& Honour = "",
                            const std::string& Initials = "",
                            const std::string& connectionString = "");
  // The KnownAs template (default "<Forename1>") filled in, trimmed. Forenames
  // is written back as its first word, whatever the template holds.
  Variant GetKnownAsName(const std::string& Title, const std::string& Surname,
                         std::string& Forenames, const std::string& Honour = "",
                         const std::string& Initials = "",
                         const std::string& connectionString = "");
  // The Label template (default "<Title> <Surname>") with every <Known As>
  // replaced by the KnownAs template text (default "") first, then filled in
  // and trimmed. Forenames is not changed.
  Variant GetLabelName(const std::string& Title = "", const std::string& Surname = "",
                       const std::string& Forenames = "", const std::string& Honour = "",
                       const std::string& Initials = "", const std::string& connectionString = "");
  // The text before the first blank of sWord ("" when it starts with a blank),
  // written back to sWord; Empty, Null and "" become "". Otherwise unchanged.
  std::string GetFirstWord(Variant& sWord);

  // --- individuals, contacts and organisations ------------------------------
  // In src/contacts/people.cc.
  // Each inserts one row and, for a person or an organisation, its member row.
  // Texts are stored untrimmed with quotes doubled ("" as null); keys and codes
  // below 1 as null. A non-empty connection-string argument first becomes the
  // thread's. A rejected insert returns 0 and writes no member row; any other
  // failure raises.

  // Stores the person with initials, known-as, salutation and label names
  // (null when the person has no title, forenames, surname or honours) and the
  // member row named by the label. Returns the new individual_ref. LastSql: the
  // member insert without its closing ")", or the individual insert.
  int32_t AddIndividual(AddIndividualArgs& args);

  // Links the person to the organisation. A MainContact (MainOrganisation) of
  // "Y" in any case first clears that flag on every contact row of the
  // organisation (of the person). Returns the new contact_ref; LastSql is the
  // insert.
  int32_t AddContact(AddContactArgs& args);

  // Stores the organisation (trading and label name default to the company
  // name) and its member row named by the label name. Returns the new
  // organisation_ref. LastSql as AddIndividual.
  int32_t AddOrganisation(const std::string& CompanyName, const std::string& TradingName = "",
                          const std::string& labelname = "", int32_t OrganisationType = 0,
                          int32_t OrganisationStatus = 0, const std::string& Comments = "",
                          const std::string& Overseas = "", const std::string& HeadOffice = "",
                          const std::string& ExcludeDirectM = "",
                          const std::string& connectionString = "");

  // --- telephone numbers ------------------------------------------------------
  // In src/contacts/telephones.cc.
  // The owner of a number is the individual when individualRef is 1 or more,
  // else the organisation. Its class is fax when its type's lookup_code begins
  // with FAX, else ordinary. Each owner keeps one main number per class: Main
  // "Y" (any case) first sets every number of the owner's class to 'N';
  // otherwise the number is main ('Y') only when the owner has no current main
  // number of its class. A non-empty connectionString first becomes the
  // thread's. Failures raise.

  // Stores a number; texts are trimmed (a text of blanks is stored as ''),
  // dates "getdate()" in any case are the server's date, keys below 1 Null.
  // Returns the new telephone_ref in decimal, "False" when the insert was
  // rejected; an omitted Number (nullopt) does nothing and returns "".
  // LastSql: the insert.
  std::string InsertTelephoneNumber(int32_t TeleType, int32_t individualRef = 0,
                                    int32_t organisationRef = 0, const std::string& STD = "",
                                    const std::optional<std::string>& Number = std::nullopt,
                                    const std::string& Extension = "", const std::string& Main = "",
                                    const std::string& ValidFrom = "",
                                    const std::string& ValidTo = "",
                                    const std::string& Comments = "",
                                    const std::string& connectionString = "",
                                    int32_t contactRef = 0);
  // Rewrites the number TelephoneRef, leaving alone each column whose argument
  // is a keep marker: a key of -1, a text "Blank" (exact case), a date "" or
  // "Blank". main_number is always written: 'Y' for Main "Y", 'N' when Number
  // is "Blank", else by the count (a current main number counts itself). Kept
  // keys and type are read from the stored number for the main rule. LastSql:
  // the update.
  void UpdateTelephoneNumber(int32_t TelephoneRef, int32_t TeleType, int32_t individualRef = 0,
                             int32_t organisationRef = 0, const std::string& STD = "",
                             const std::string& Number = "", const std::string& Extension = "",
                             const std::string& Main = "", const std::string& ValidFrom = "",
                             const std::string& ValidTo = "", const std::string& Comments = "",
                             const std::string& connectionString = "");

  // --- telephone block ---------------------------------------------------------
  // In src/forms/telephone_block.cc.
  // A table for the stored number TelephoneRef, or (IsNew) a new number of type
  // AddType whose main flag is IsMain: the number boxes (one or two by
  // globalTelNoDisp; names Telephone, TelephoneStd, TelephoneExt followed by
  // HTMLNameDifferentiator), fax labels for a type code beginning with FAX in
  // any case, then the default-number row with the type (the select TelType of
  // sfEmailTypeList, or the hidden field), or with mainTurnOffTickBoxOption
  // only the hidden fields main and TelType with the differentiator. A stored
  // number that does not exist fails with 9. No error trap.
  Variant BuildTelephone(int32_t TelephoneRef, bool IsNew = false, int32_t AddType = 0,
                         const std::string& IsMain = "", const std::string& sfEmailTypeList = "",
                         const std::string& connectionString = "",
                         const std::string& HTMLNameDifferentiator = "",
                         bool mainTurnOffTickBoxOption = false,
                         const Variant& oFormValidatorPassed = Variant());

  // --- honours and title lists ------------------------------------------------
  // In src/forms/honours_titles.cc.
  // Self-contained tables without line ends, on the thread's connection string.
  // Lookup descriptions are written as stored (the site's markup). The
  // validator is taken from oFormValidatorPassed when a control is made.
  // Failures raise; a Null description fails with 94.

  // One tick box (sControlName, through the validator, read-only when
  // bReadonly) per HONS lookup in the database's order, ticked when an item of
  // the comma list sHonours, blanks around it removed, equals its description
  // exactly; then a ticked box for each item that no lookup matched, its text
  // HTML-encoded.
  std::string BuildHonoursList(const std::string& sHonours, bool bReadonly,
                               const Variant& oFormValidatorPassed,
                               const std::string& sControlName = "Honours");
  // A select named sControlName (no id) with an empty first option and the
  // TITL lookups valid now, the one equal to sTitle (blanks and case aside)
  // selected; with bReadonly, only the validator's locked text box of sTitle.
  std::string BuildTitleList(const std::string& sTitle, bool bReadonly,
                             const Variant& oFormValidatorPassed,
                             const std::string& sControlName = "Title");

  // --- personal-details forms -------------------------------------------------
  // In src/forms/user_form.cc, with BuildUserRows.

  // The rows of the personal-details form: title, forename, surname (always),
  // salutation, honours, date of birth, gender, e-mail with its type (by
  // globalEmailUpd / globalPortalEmailUpd, Override or a new person), NI
  // number, telephone and fax with their types (by globalTeleUpd, Override or
  // a new person; one or two number boxes by globalTelNoDisp). A locked row
  // shows the padlock and read-only controls. No error trap.
  Variant BuildUser(BuildUserArgs& args);
  // As BuildUser, with the Confirm Email row after the e-mail row when
  // globalRegConfirmEmail is 1.
  Variant BuildUserVisitor(BuildUserArgs& args);

  // --- company form -------------------------------------------------------------
  // In src/forms/company_form.cc.

  // The rows of the company form: the name (always, starred), e-mail with its
  // type, telephone and fax with their types (gated as in BuildUser), the
  // parent (locked) and always the hidden field parentref, the organisation
  // type and status (locked text boxes when their list is empty) and the head
  // count. A row with its read-only bit locks even while empty, unless it is
  // also mandatory. Type markers are filled by script while a number is typed.
  // Locked numbers of the two-box layout are registered with the validator.
  Variant BuildCompany(BuildCompanyArgs& args);

  // --- details-gathering form ---------------------------------------------------
  // In src/forms/grab_details_form.cc.

  // The starred, editable rows of the details still missing: a row appears
  // when its detailsbitwise bit is set and, with its emptybitwise bit set, only
  // while its value is "" or the word false in any case. Types follow their
  // e-mail or number row. Empty when no row is produced. No error trap.
  Variant BuildGrabDetails(const BuildGrabDetailsArgs& args);

 private:
  // The rows of both personal-details forms; visitor adds the Confirm Email row.
  Variant BuildUserRows(BuildUserArgs& args, bool visitor);

  // True until BuildAddress has emitted the address-finder script include once.
  bool PafScriptPending;
};

}  // namespace mervox
