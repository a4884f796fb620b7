// Type library: the class address, its 43 members in interface order.
#include "mervox/address.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mervox/automation/registry.h"
#include "registration/page_context_setters.h"

using mervox::address;
using mervox::BuildAddressArgs;
using mervox::LocationArgs;
using mervox::SaveForm;
using LocationField = mervox::automation::Field<LocationArgs>;
using mervox::automation::ByRef;

namespace {

// The fields of a location insert or update: its keys, the address from
// Display to Main, then its own tail.
std::vector<LocationField> AddressFields(std::vector<LocationField> keys,
                                         std::initializer_list<LocationField> tail) {
  // Takes keys by value and moves them, so the caller's temporary list becomes the start of the
  // result. Order matters: the keys come first, then the 14 shared address fields, then the tail.
  // InsertContactAddress, with one key and a tail of three, ends up with 1 + 14 + 3 = 18 fields.
  std::vector<LocationField> fields = std::move(keys);
  // These 14 fields are common to the three insert and three update members, so a field added,
  // moved or marked ByRef here changes six signatures at once. Display, Country and Main are by
  // reference in all six.
  fields.insert(fields.end(),
                {MERVOX_FIELD(Display, ByRef), MERVOX_FIELD(Differentiator), MERVOX_FIELD(Address1),
                 MERVOX_FIELD(Address2), MERVOX_FIELD(Address3), MERVOX_FIELD(Town),
                 MERVOX_FIELD(County), MERVOX_FIELD(Postcode), MERVOX_FIELD(Country, ByRef),
                 MERVOX_FIELD(CountryRef), MERVOX_FIELD(AddressType), MERVOX_FIELD(Region1),
                 MERVOX_FIELD(Region2), MERVOX_FIELD(Main, ByRef)});
  // The tail holds what differs between the members, such as EditLink for inserts and ValidFrom
  // and ValidTo for updates. In each of the six calls it ends with connectionString, which
  // therefore stays the last argument.
  fields.insert(fields.end(), tail);
  return fields;
}

// The default of an optional parameter whose omission the member tells from any
// value given: an object of a class no caller can create or hold.
class OmittedArgument : public mervox::Object {
 public:
  // The class sits in the unnamed namespace, so no other source file can name the type; GivenText
  // recognises an omitted argument by this type alone, not by any text or value.
  std::string_view ClassName() const override { return "OmittedArgument"; }
};
// The function-local static is built once, on the first call, and that initialisation is
// thread-safe. Callers get a reference to the one Variant, which holds the marker object through a
// shared pointer, so it lives until the program ends.
const mervox::Variant& Omitted() {
  static const mervox::Variant omitted(std::make_shared<OmittedArgument>());
  return omitted;
}

// The text of an argument, or nullopt when it was left out.
std::optional<std::string> GivenText(const mervox::Variant& value) {
  // The marker has to be tested before CStr, which would otherwise be asked for the text of the
  // marker object. Whatever is not the marker counts as given, so an empty string yields an
  // optional that holds "", not nullopt.
  if (value.ObjectAs<OmittedArgument>()) return std::nullopt;
  return mervox::CStr(value);
}

}  // namespace

// The macro supplies cls, on which the body records the factory, two properties and the methods.
// Each entry ties a public name to a member of address and to its argument list, so a change to a
// member's parameters has to be matched here. Keep the entries in their present order, because the
// order of the interface is taken from it.
MERVOX_REGISTER_CLASS(address) {
  // Each call makes a new address object owned by the returned shared pointer, so two objects made
  // here share nothing through the factory.
  cls.Factory([] { return std::make_shared<address>(); });
  cls.Property("LastSql", &address::LastSql);
  cls.Property("LastError", &address::LastError);
  // Classic ASP calls a method of this name when a page that uses the component starts, and passes
  // its scripting context. The name is therefore fixed by the platform and cannot be changed
  // freely.
  cls.Method("OnStartPage", &address::OnStartPage, {Arg("PassedScriptingContext")});
  // The setters are registered by a shared helper. The call stands between OnStartPage and
  // appDictShowText because its members take their place in the interface at this point; moving it
  // would shift the members that follow.
  mervox::registration::RegisterPageContextSetters(cls);
  cls.Method("appDictShowText", &address::appDictShowText, {Arg("dictObjDictShowText")});
  cls.Method("appDictWebConfig", &address::appDictWebConfig, {Arg("dictDictWebConfig")});
  // The 24 arguments are gathered in one SaveForm. Most are explicit pairs because the public name
  // has an sf prefix that the struct member lacks: sfTown fills Town, sfCRef fills CRef.
  // OverrideAction and connectionString have no prefix, so the macro form is enough. Eleven are
  // ByRef, among them sfEntLocRef, the address lines and sfMain, while sfDifferentiator, sfCRef
  // and sfType are not.
  cls.Method("AmmendLocation", &address::AmmendLocation,
             Fields<SaveForm>(2, {{"sfEntityType", &SaveForm::EntityType},
                                  {"sfSysRef", &SaveForm::SysRef},
                                  {"sfEntLocRef", &SaveForm::EntLocRef, ByRef},
                                  {"sfDisplayName", &SaveForm::DisplayName, ByRef},
                                  {"sfDifferentiator", &SaveForm::Differentiator},
                                  {"sfAddress1", &SaveForm::Address1, ByRef},
                                  {"sfAddress2", &SaveForm::Address2, ByRef},
                                  {"sfAddress3", &SaveForm::Address3, ByRef},
                                  {"sfTown", &SaveForm::Town, ByRef},
                                  {"sfCounty", &SaveForm::County, ByRef},
                                  {"sfPostcode", &SaveForm::Postcode, ByRef},
                                  {"sfCountry", &SaveForm::Country, ByRef},
                                  {"sfCRef", &SaveForm::CRef},
                                  {"sfMain", &SaveForm::Main, ByRef},
                                  {"sfType", &SaveForm::Type},
                                  {"sfValidator", &SaveForm::Validator},
                                  {"sfCheckOnly", &SaveForm::CheckOnly},
                                  {"sfInvoiceAddress", &SaveForm::InvoiceAddress, ByRef},
                                  {"sfLinkToIndRef", &SaveForm::LinkToIndRef},
                                  {"sfLinkToOrgRef", &SaveForm::LinkToOrgRef},
                                  {"sfLinkToContRef", &SaveForm::LinkToContRef},
                                  MERVOX_FIELD(OverrideAction),
                                  {"sfComments", &SaveForm::Comments},
                                  MERVOX_FIELD(connectionString)}));
  // All ten arguments may be left out, so a call with none is valid. The validator comes last,
  // after connectionString, as it does in BuildAddress, BuildCompany and BuildTelephone.
  cls.Method(
      "BuildEmail", &address::BuildEmail,
      {Arg("sfEmail").Optional(), Arg("Main").Optional(), Arg("Readonly").Optional(),
       Arg("sfEmailType").Optional(), Arg("sfEmailTypeList").Optional(), Arg("NoMain").Optional(),
       Arg("sfContainsBoolean").Optional(), Arg("sfContainsLookupType").Optional(),
       Arg("connectionString").Optional(), Arg("oFormValidatorPassed").Optional()});
  // Only AddressTypes must be given. SelectID is the one argument with a default of its own:
  // leaving it out passes "LocType", whereas the other four are plain optional arguments.
  cls.Method("AddressDropDownList", &address::AddressDropDownList,
             {Arg("AddressTypes"), Arg("DefaultID").Optional(),
              Arg("SelectID").Default(Variant("LocType")), Arg("ContainsBoolean").Optional(),
              Arg("ContainsLookupType").Optional(), Arg("connectionString").Optional()});
  using B = BuildAddressArgs;
  // B only shortens the template argument. The 23 fields keep their sf prefix in BuildAddressArgs
  // too, so the macro form serves for each of them, unlike the pairs of AmmendLocation.
  // sfCountryRef is the only one by reference. The spelling sfDefaultAddrssType is that of the
  // struct member and has to be changed in both places or in neither.
  cls.Method("BuildAddress", &address::BuildAddress,
             Fields<B>(2, {MERVOX_FIELD(detailsbitwise),
                           MERVOX_FIELD(mandatorybitwise),
                           MERVOX_FIELD(sfDisplayName),
                           MERVOX_FIELD(sfDifferentiator),
                           MERVOX_FIELD(sfAdd1),
                           MERVOX_FIELD(sfAdd2),
                           MERVOX_FIELD(sfAdd3),
                           MERVOX_FIELD(sfTown),
                           MERVOX_FIELD(sfCounty),
                           MERVOX_FIELD(sfPostcode),
                           MERVOX_FIELD(sfCountry),
                           MERVOX_FIELD(sfCountryRef, ByRef),
                           MERVOX_FIELD(sfDefaultAddrssType),
                           MERVOX_FIELD(sfAddressTypeList),
                           MERVOX_FIELD(sfMain),
                           MERVOX_FIELD(sfShowMain),
                           MERVOX_FIELD(sfEntityType),
                           MERVOX_FIELD(sfSysRef),
                           MERVOX_FIELD(sfLocRef),
                           MERVOX_FIELD(sfPafPrefix),
                           MERVOX_FIELD(sfComments),
                           MERVOX_FIELD(connectionString),
                           MERVOX_FIELD(oFormValidatorPassed)}));
  // Address1 is required; Town and County may be left out, but since arguments are positional, a
  // County on its own still needs the Town position to be accounted for.
  cls.Method("DisplayAddressName", &address::DisplayAddressName,
             {Arg("Address1"), Arg("Town").Optional(), Arg("County").Optional()});
  cls.Method("GetInitials", &address::GetInitials, {Arg("sInput")});
  // This member, GetKnownAsName and GetLabelName take the same six optional arguments in the same
  // order. Surname comes before Forenames, the reverse of AddIndividual, where Forenames is second
  // and Surname third, so argument lists cannot be copied from one to the other.
  cls.Method(
      "GetSalutationName", &address::GetSalutationName,
      {Arg("Title").Optional(), Arg("Surname").Optional(), Arg("Forenames").Optional(),
       Arg("Honour").Optional(), Arg("Initials").Optional(), Arg("connectionString").Optional()});
  cls.Method(
      "GetKnownAsName", &address::GetKnownAsName,
      {Arg("Title").Optional(), Arg("Surname").Optional(), Arg("Forenames").Optional(),
       Arg("Honour").Optional(), Arg("Initials").Optional(), Arg("connectionString").Optional()});
  cls.Method(
      "GetLabelName", &address::GetLabelName,
      {Arg("Title").Optional(), Arg("Surname").Optional(), Arg("Forenames").Optional(),
       Arg("Honour").Optional(), Arg("Initials").Optional(), Arg("connectionString").Optional()});
  cls.Method("GetFirstWord", &address::GetFirstWord, {Arg("sWord")});
  // individualRef is stored in OwnerRef, the member that InsertContactAddress and
  // InsertOrganisationAddress fill from contactRef and organisationRef. One LocationArgs type can
  // thus serve all three inserts, each under its own public argument name. The list has 1 + 14 + 4
  // = 19 fields.
  cls.Method(
      "InsertIndividualAddress", &address::InsertIndividualAddress,
      Fields<LocationArgs>(
          1, AddressFields({{"individualRef", &LocationArgs::OwnerRef}},
                           {MERVOX_FIELD(EditLink, ByRef), MERVOX_FIELD(IsInvoiceAddress, ByRef),
                            MERVOX_FIELD(Comments), MERVOX_FIELD(connectionString)})));
  // Links a person to a location by two required references, so no address fields are passed.
  // IsInvoiceAddress is sixth and Differentiator seventh, as in CreateOrganisationLinkAddress; the
  // contact form has no IsInvoiceAddress.
  cls.Method(
      "CreateIndividualLinkAddress", &address::CreateIndividualLinkAddress,
      {Arg("individualRef"), Arg("LocationRef"), Arg("AddressType").Optional(),
       Arg("Main").Optional(), Arg("EditLink").Optional(), Arg("IsInvoiceAddress").Optional(),
       Arg("Differentiator").Optional(), Arg("connectionString").Optional()});
  // Forenames and Gender are the two arguments by reference among the 15. The connection argument
  // is spelled ConectionString here and is not the last one, since Salutation follows it.
  // ExlcudeDirectMailing is likewise the struct member's own spelling, which the macro has to
  // match.
  cls.Method("AddIndividual", &address::AddIndividual,
             Fields<mervox::AddIndividualArgs>(
                 0, {MERVOX_FIELD(Title), MERVOX_FIELD(Forenames, ByRef), MERVOX_FIELD(Surname),
                     MERVOX_FIELD(Gender, ByRef), MERVOX_FIELD(DateOfBirth), MERVOX_FIELD(Honours),
                     MERVOX_FIELD(Status), MERVOX_FIELD(Comments), MERVOX_FIELD(PreviousSurname),
                     MERVOX_FIELD(Overseas), MERVOX_FIELD(ExlcudeDirectMailing),
                     MERVOX_FIELD(IndividualType), MERVOX_FIELD(NINumber),
                     MERVOX_FIELD(ConectionString), MERVOX_FIELD(Salutation)}));
  // organisationRef comes before individualRef, the reverse of InsertTelephoneNumber and
  // UpdateTelephoneNumber. DisplayName, MainContact and MainOrganisation are by reference, the
  // other ten are not.
  cls.Method(
      "AddContact", &address::AddContact,
      Fields<mervox::AddContactArgs>(
          2, {MERVOX_FIELD(organisationRef), MERVOX_FIELD(individualRef),
              MERVOX_FIELD(DisplayName, ByRef), MERVOX_FIELD(JobTitle), MERVOX_FIELD(ContactStatus),
              MERVOX_FIELD(ContactType), MERVOX_FIELD(ValidFrom), MERVOX_FIELD(ValidTo),
              MERVOX_FIELD(MainContact, ByRef), MERVOX_FIELD(MainOrganisation, ByRef),
              MERVOX_FIELD(ExcludeDirectM), MERVOX_FIELD(Rank), MERVOX_FIELD(connectionString)}));
  // CompanyName is the only required argument. With ten in all, they are listed one by one and
  // reach the member as separate parameters, not through a struct of fields as in AddIndividual
  // and AddContact.
  cls.Method("AddOrganisation", &address::AddOrganisation,
             {Arg("CompanyName"), Arg("TradingName").Optional(), Arg("labelname").Optional(),
              Arg("OrganisationType").Optional(), Arg("OrganisationStatus").Optional(),
              Arg("Comments").Optional(), Arg("Overseas").Optional(), Arg("HeadOffice").Optional(),
              Arg("ExcludeDirectM").Optional(), Arg("connectionString").Optional()});
  // The tail has no IsInvoiceAddress, unlike those of the individual and organisation inserts, so
  // Comments directly follows EditLink and the list is one field shorter, 18 instead of 19.
  cls.Method(
      "InsertContactAddress", &address::InsertContactAddress,
      Fields<LocationArgs>(1, AddressFields({{"contactRef", &LocationArgs::OwnerRef}},
                                            {MERVOX_FIELD(EditLink, ByRef), MERVOX_FIELD(Comments),
                                             MERVOX_FIELD(connectionString)})));
  // Has the same shape as InsertIndividualAddress, with organisationRef as the key that fills
  // OwnerRef. EditLink and IsInvoiceAddress are by reference in both, so a change to one tail
  // normally belongs in the other as well.
  cls.Method(
      "InsertOrganisationAddress", &address::InsertOrganisationAddress,
      Fields<LocationArgs>(
          1, AddressFields({{"organisationRef", &LocationArgs::OwnerRef}},
                           {MERVOX_FIELD(EditLink, ByRef), MERVOX_FIELD(IsInvoiceAddress, ByRef),
                            MERVOX_FIELD(Comments), MERVOX_FIELD(connectionString)})));
  // Only LocationRef is required; the new owner and its entity type may each be left out.
  cls.Method("ChangeLocationOwner", &address::ChangeLocationOwner,
             {Arg("LocationRef"), Arg("NewOwnerRef").Optional(), Arg("EntityType").Optional()});
  // Without IsInvoiceAddress, Differentiator is the sixth argument and connectionString the
  // seventh. In the individual and organisation forms they are seventh and eighth, so the position
  // of these two depends on the kind of owner.
  cls.Method("CreateContactLinkAddress", &address::CreateContactLinkAddress,
             {Arg("contactRef"), Arg("LocationRef"), Arg("AddressType").Optional(),
              Arg("Main").Optional(), Arg("EditLink").Optional(), Arg("Differentiator").Optional(),
              Arg("connectionString").Optional()});
  // Repeats the argument list of CreateIndividualLinkAddress with organisationRef in the first
  // place; the two lists have to be kept in step by hand, as nothing is shared between them.
  cls.Method(
      "CreateOrganisationLinkAddress", &address::CreateOrganisationLinkAddress,
      {Arg("organisationRef"), Arg("LocationRef"), Arg("AddressType").Optional(),
       Arg("Main").Optional(), Arg("EditLink").Optional(), Arg("IsInvoiceAddress").Optional(),
       Arg("Differentiator").Optional(), Arg("connectionString").Optional()});
  // An update has two keys: LocationRef for the location, and IndLocRef, which is stored in
  // LinkRef and not in the OwnerRef that inserts use. The tail brings the validity dates in place
  // of EditLink, and IsInvoiceAddress is passed by value here although the insert has it by
  // reference. That makes 2 + 14 + 5 = 21 fields.
  cls.Method(
      "UpdateIndividualAddress", &address::UpdateIndividualAddress,
      Fields<LocationArgs>(
          1, AddressFields(
                 {MERVOX_FIELD(LocationRef), {"IndLocRef", &LocationArgs::LinkRef}},
                 {MERVOX_FIELD(ValidFrom), MERVOX_FIELD(ValidTo), MERVOX_FIELD(IsInvoiceAddress),
                  MERVOX_FIELD(Comments), MERVOX_FIELD(connectionString)})));
  // Takes only the link key, ContLocRef, with no LocationRef before it, so Display is the second
  // argument here but the third in the other two updates. The tail also lacks IsInvoiceAddress,
  // which leaves 1 + 14 + 4 = 19 fields.
  cls.Method("UpdateContactAddress", &address::UpdateContactAddress,
             Fields<LocationArgs>(
                 1, AddressFields({{"ContLocRef", &LocationArgs::LinkRef}},
                                  {MERVOX_FIELD(ValidFrom), MERVOX_FIELD(ValidTo),
                                   MERVOX_FIELD(Comments), MERVOX_FIELD(connectionString)})));
  // Mirrors UpdateIndividualAddress field for field; only the public name of the second key
  // differs, and OrgLocRef goes to the same LinkRef member.
  cls.Method(
      "UpdateOrganisationAddress", &address::UpdateOrganisationAddress,
      Fields<LocationArgs>(
          1, AddressFields(
                 {MERVOX_FIELD(LocationRef), {"OrgLocRef", &LocationArgs::LinkRef}},
                 {MERVOX_FIELD(ValidFrom), MERVOX_FIELD(ValidTo), MERVOX_FIELD(IsInvoiceAddress),
                  MERVOX_FIELD(Comments), MERVOX_FIELD(connectionString)})));
  // None of the 29 fields is by reference. detailsbitwise1 and emptybitwise1 are a second pair of
  // the leading two masks and stand far down the list, after sfHonours. connectionString is in the
  // middle too, with seven fields after it, so new code must not take it for the last argument.
  cls.Method("BuildGrabDetails", &address::BuildGrabDetails,
             Fields<mervox::BuildGrabDetailsArgs>(2, {MERVOX_FIELD(detailsbitwise),
                                                      MERVOX_FIELD(emptybitwise),
                                                      MERVOX_FIELD(sfTitle),
                                                      MERVOX_FIELD(sfForename),
                                                      MERVOX_FIELD(sfSurname),
                                                      MERVOX_FIELD(sfDOB),
                                                      MERVOX_FIELD(sfGender),
                                                      MERVOX_FIELD(sfEmail),
                                                      MERVOX_FIELD(sfTelSTD),
                                                      MERVOX_FIELD(sfTelNo),
                                                      MERVOX_FIELD(sfTelExt),
                                                      MERVOX_FIELD(sfFaxSTD),
                                                      MERVOX_FIELD(sfFaxNo),
                                                      MERVOX_FIELD(sfFaxExt),
                                                      MERVOX_FIELD(sfNINumber),
                                                      MERVOX_FIELD(sfEmailType),
                                                      MERVOX_FIELD(sfEmailTypeList),
                                                      MERVOX_FIELD(sfTelephoneType),
                                                      MERVOX_FIELD(sfTelephoneTypeList),
                                                      MERVOX_FIELD(sfFaxType),
                                                      MERVOX_FIELD(sfFaxTypeList),
                                                      MERVOX_FIELD(connectionString),
                                                      MERVOX_FIELD(sfSalutation),
                                                      MERVOX_FIELD(sfHonours),
                                                      MERVOX_FIELD(detailsbitwise1),
                                                      MERVOX_FIELD(emptybitwise1),
                                                      MERVOX_FIELD(oFormValidatorPassed),
                                                      MERVOX_FIELD(iShowHonoursList),
                                                      MERVOX_FIELD(iShowTitlesList)}));
  // Readonly, the fourth of 33 fields, is the only one by reference. It is separate from
  // readonlybitwise, which comes after the fax fields. The type and status groups each run value,
  // list, reference: sfOrgType, sfOrgTypeList, sfOrgTypeRef, then the same for sfOrgSts.
  cls.Method("BuildCompany", &address::BuildCompany,
             Fields<mervox::BuildCompanyArgs>(4, {MERVOX_FIELD(detailsbitwise),
                                                  MERVOX_FIELD(mandatorybitwise),
                                                  MERVOX_FIELD(IsUpdate),
                                                  MERVOX_FIELD(Readonly, ByRef),
                                                  MERVOX_FIELD(sfCompanyName),
                                                  MERVOX_FIELD(sfEmail),
                                                  MERVOX_FIELD(sfTelSTD),
                                                  MERVOX_FIELD(sfTelNo),
                                                  MERVOX_FIELD(sfTelExt),
                                                  MERVOX_FIELD(sfFaxSTD),
                                                  MERVOX_FIELD(sfFaxNo),
                                                  MERVOX_FIELD(sfFaxExt),
                                                  MERVOX_FIELD(readonlybitwise),
                                                  MERVOX_FIELD(Override),
                                                  MERVOX_FIELD(sfEmailType),
                                                  MERVOX_FIELD(sfEmailTypeList),
                                                  MERVOX_FIELD(sfTelephoneType),
                                                  MERVOX_FIELD(sfTelephoneTypeList),
                                                  MERVOX_FIELD(sfFaxType),
                                                  MERVOX_FIELD(sfFaxTypeList),
                                                  MERVOX_FIELD(sfCustom),
                                                  MERVOX_FIELD(sfParentName),
                                                  MERVOX_FIELD(ParentRef),
                                                  MERVOX_FIELD(sfOrgType),
                                                  MERVOX_FIELD(sfOrgTypeList),
                                                  MERVOX_FIELD(sfOrgTypeRef),
                                                  MERVOX_FIELD(sfOrgSts),
                                                  MERVOX_FIELD(sfOrgStsList),
                                                  MERVOX_FIELD(sfOrgStsRef),
                                                  MERVOX_FIELD(connectionString),
                                                  MERVOX_FIELD(showParent),
                                                  MERVOX_FIELD(iHeadCount),
                                                  MERVOX_FIELD(oFormValidatorPassed)}));
  // One field list serves both BuildUser and BuildUserVisitor, which keeps their 37 arguments
  // identical; a change here alters both signatures. It is const and passed twice, so the first
  // registration cannot use it up. Readonly and sSalutation are the two fields by reference.
  const Fields<mervox::BuildUserArgs> user_fields =
      Fields<mervox::BuildUserArgs>(4, {MERVOX_FIELD(detailsbitwise),
                                        MERVOX_FIELD(mandatorybitwise),
                                        MERVOX_FIELD(IsUpdate),
                                        MERVOX_FIELD(Readonly, ByRef),
                                        MERVOX_FIELD(sfTitle),
                                        MERVOX_FIELD(sfForename),
                                        MERVOX_FIELD(sfSurname),
                                        MERVOX_FIELD(sfDOB),
                                        MERVOX_FIELD(sfGender),
                                        MERVOX_FIELD(sfEmail),
                                        MERVOX_FIELD(sfTelSTD),
                                        MERVOX_FIELD(sfTelNo),
                                        MERVOX_FIELD(sfTelExt),
                                        MERVOX_FIELD(sfFaxSTD),
                                        MERVOX_FIELD(sfFaxNo),
                                        MERVOX_FIELD(sfFaxExt),
                                        MERVOX_FIELD(readonlybitwise),
                                        MERVOX_FIELD(Override),
                                        MERVOX_FIELD(sfEmailType),
                                        MERVOX_FIELD(sfEmailTypeList),
                                        MERVOX_FIELD(sfTelephoneType),
                                        MERVOX_FIELD(sfTelephoneTypeList),
                                        MERVOX_FIELD(sfFaxType),
                                        MERVOX_FIELD(sfFaxTypeList),
                                        MERVOX_FIELD(sfNINumber),
                                        MERVOX_FIELD(sfCustom),
                                        MERVOX_FIELD(connectionString),
                                        MERVOX_FIELD(sSalutation, ByRef),
                                        MERVOX_FIELD(sHonours),
                                        MERVOX_FIELD(iAlternateMandBitwise),
                                        MERVOX_FIELD(iAlternateViewBitwise),
                                        MERVOX_FIELD(iAlternateROBitwise),
                                        MERVOX_FIELD(iEditableIfEmptybitwise),
                                        MERVOX_FIELD(IsPortal),
                                        MERVOX_FIELD(oFormValidatorPassed),
                                        MERVOX_FIELD(iShowHonoursList),
                                        MERVOX_FIELD(iShowTitlesList)});
  cls.Method("BuildUser", &address::BuildUser, user_fields);
  cls.Method("BuildUserVisitor", &address::BuildUserVisitor, user_fields);
  // TelephoneRef is required even when IsNew is given, as it alone has no Optional mark. The list
  // argument is called sfEmailTypeList although the member is registered for telephones, so go by
  // its position, the fifth.
  cls.Method("BuildTelephone", &address::BuildTelephone,
             {Arg("TelephoneRef"), Arg("IsNew").Optional(), Arg("AddType").Optional(),
              Arg("IsMain").Optional(), Arg("sfEmailTypeList").Optional(),
              Arg("connectionString").Optional(), Arg("HTMLNameDifferentiator").Optional(),
              Arg("mainTurnOffTickBoxOption").Optional(), Arg("oFormValidatorPassed").Optional()});
  // A Number left out does nothing, unlike any Number given ("" and Empty included).
  cls.Method(
      "InsertTelephoneNumber",
      [](address& self, int32_t TeleType, int32_t individualRef, int32_t organisationRef,
         const std::string& STD, const mervox::Variant& Number, const std::string& Extension,
         const std::string& Main, const std::string& ValidFrom, const std::string& ValidTo,
         const std::string& Comments, const std::string& connectionString, int32_t contactRef) {
        // The lambda exists for Number alone: it arrives as a Variant, since a string parameter
        // could not tell an omitted argument from "". GivenText turns it into an optional, and the
        // other eleven pass through unchanged. The lambda's parameters pair with the Arg list by
        // position, so both must keep the same order, with contactRef last, after
        // connectionString.
        return self.InsertTelephoneNumber(TeleType, individualRef, organisationRef, STD,
                                          GivenText(Number), Extension, Main, ValidFrom, ValidTo,
                                          Comments, connectionString, contactRef);
      },
      {Arg("TeleType"), Arg("individualRef").Optional(), Arg("organisationRef").Optional(),
       Arg("STD").Optional(), Arg("Number").Default(Omitted()), Arg("Extension").Optional(),
       Arg("Main").Optional(), Arg("ValidFrom").Optional(), Arg("ValidTo").Optional(),
       Arg("Comments").Optional(), Arg("connectionString").Optional(),
       Arg("contactRef").Optional()});
  // Number is a plain optional argument here, without the marker that InsertTelephoneNumber uses,
  // so this member is bound directly with no lambda. The leading TelephoneRef moves each shared
  // argument one place on: Number is fifth in the insert and sixth here. There is no contactRef.
  cls.Method(
      "UpdateTelephoneNumber", &address::UpdateTelephoneNumber,
      {Arg("TelephoneRef"), Arg("TeleType"), Arg("individualRef").Optional(),
       Arg("organisationRef").Optional(), Arg("STD").Optional(), Arg("Number").Optional(),
       Arg("Extension").Optional(), Arg("Main").Optional(), Arg("ValidFrom").Optional(),
       Arg("ValidTo").Optional(), Arg("Comments").Optional(), Arg("connectionString").Optional()});
  // The three link references run individual, organisation, contact. The first is required, so a
  // call for an organisation or contact link still has to supply a value for sfIndLocRef.
  cls.Method("InvalidateLocation", &address::InvalidateLocation,
             {Arg("sfIndLocRef"), Arg("sfOrgLocRef").Optional(), Arg("sfContLocRef").Optional()});
  // The validator is required here, whereas BuildEmail and BuildTelephone let it be left out.
  // Omitting sControlName passes "Honours"; a page with two such lists can give each its own name.
  cls.Method("BuildHonoursList", &address::BuildHonoursList,
             {Arg("sHonours"), Arg("bReadonly"), Arg("oFormValidatorPassed"),
              Arg("sControlName").Default(Variant("Honours"))});
  // Takes the same arguments in the same order as BuildHonoursList, but the control name defaults
  // to "Title", so the two lists have different names when both are left at their defaults.
  cls.Method("BuildTitleList", &address::BuildTitleList,
             {Arg("sTitle"), Arg("bReadonly"), Arg("oFormValidatorPassed"),
              Arg("sControlName").Default(Variant("Title"))});
}
