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

using mervox::address;
using mervox::BuildAddressArgs;
using mervox::LocationArgs;
using mervox::SaveForm;
using LocationField = mervox::automation::Field<LocationArgs>;
using mervox::automation::ByRef;

namespace {

// The parameters of a member not built yet: the first `required` must be given.
// names: the parameter names separated by single blanks.
std::vector<mervox::automation::Arg> Params(size_t required, std::string_view names) {
  std::vector<mervox::automation::Arg> args;
  while (!names.empty()) {
    size_t blank = names.find(' ');
    args.emplace_back(std::string(names.substr(0, blank)));
    if (args.size() > required) args.back().Optional();
    names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
  }
  return args;
}

// The fields of a location insert or update: its keys, the address from
// Display to Main, then its own tail.
std::vector<LocationField> AddressFields(std::vector<LocationField> keys,
                                         std::initializer_list<LocationField> tail) {
  std::vector<LocationField> fields = std::move(keys);
  fields.insert(fields.end(), {{"Display", &LocationArgs::Display, ByRef},
                               {"Differentiator", &LocationArgs::Differentiator},
                               {"Address1", &LocationArgs::Address1},
                               {"Address2", &LocationArgs::Address2},
                               {"Address3", &LocationArgs::Address3},
                               {"Town", &LocationArgs::Town},
                               {"County", &LocationArgs::County},
                               {"Postcode", &LocationArgs::Postcode},
                               {"Country", &LocationArgs::Country, ByRef},
                               {"CountryRef", &LocationArgs::CountryRef},
                               {"AddressType", &LocationArgs::AddressType},
                               {"Region1", &LocationArgs::Region1},
                               {"Region2", &LocationArgs::Region2},
                               {"Main", &LocationArgs::Main, ByRef}});
  fields.insert(fields.end(), tail);
  return fields;
}

// The default of an optional parameter whose omission the member tells from any
// value given: an object of a class no caller can create or hold.
class OmittedArgument : public mervox::Object {
 public:
  std::string_view ClassName() const override { return "OmittedArgument"; }
};
const mervox::Variant& Omitted() {
  static const mervox::Variant omitted(std::make_shared<OmittedArgument>());
  return omitted;
}

// The text of an argument, or nullopt when it was left out.
std::optional<std::string> GivenText(const mervox::Variant& value) {
  if (value.ObjectAs<OmittedArgument>()) return std::nullopt;
  return mervox::CStr(value);
}

}  // namespace

MERVOX_REGISTER_CLASS(address) {
  cls.Factory([] { return std::make_shared<address>(); });
  cls.Property("LastSql", &address::LastSql);
  cls.Property("LastError", &address::LastError);
  cls.Method("OnStartPage", &address::OnStartPage, {Arg("PassedScriptingContext")});
  cls.Method("SysDebug", &address::SysDebug, {Arg("bDebug")});
  cls.Method("OnErrorOnly", &address::OnErrorOnly, {Arg("bErrOnly")});
  cls.Method("RemoteHostIP", &address::RemoteHostIP, {Arg("IPAddress")});
  cls.Method("Connection", &address::Connection, {Arg("connectionString")});
  cls.Method("TextID", &address::TextID, {Arg("TxtID")});
  cls.Method("appDictShowText", &address::appDictShowText, {Arg("dictObjDictShowText")});
  cls.Method("appDictWebConfig", &address::appDictWebConfig, {Arg("dictDictWebConfig")});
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
                                  {"OverrideAction", &SaveForm::OverrideAction},
                                  {"sfComments", &SaveForm::Comments},
                                  {"connectionString", &SaveForm::connectionString}}));
  cls.Method("BuildEmail", &address::BuildEmail,
             Params(0,
                    "sfEmail Main Readonly sfEmailType sfEmailTypeList NoMain sfContainsBoolean "
                    "sfContainsLookupType connectionString oFormValidatorPassed"));
  cls.Method("AddressDropDownList", &address::AddressDropDownList,
             {Arg("AddressTypes"), Arg("DefaultID").Optional(),
              Arg("SelectID").Default(Variant("LocType")), Arg("ContainsBoolean").Optional(),
              Arg("ContainsLookupType").Optional(), Arg("connectionString").Optional()});
  using B = BuildAddressArgs;
  cls.Method("BuildAddress", &address::BuildAddress,
             Fields<B>(2, {{"detailsbitwise", &B::detailsbitwise},
                           {"mandatorybitwise", &B::mandatorybitwise},
                           {"sfDisplayName", &B::sfDisplayName},
                           {"sfDifferentiator", &B::sfDifferentiator},
                           {"sfAdd1", &B::sfAdd1},
                           {"sfAdd2", &B::sfAdd2},
                           {"sfAdd3", &B::sfAdd3},
                           {"sfTown", &B::sfTown},
                           {"sfCounty", &B::sfCounty},
                           {"sfPostcode", &B::sfPostcode},
                           {"sfCountry", &B::sfCountry},
                           {"sfCountryRef", &B::sfCountryRef, ByRef},
                           {"sfDefaultAddrssType", &B::sfDefaultAddrssType},
                           {"sfAddressTypeList", &B::sfAddressTypeList},
                           {"sfMain", &B::sfMain},
                           {"sfShowMain", &B::sfShowMain},
                           {"sfEntityType", &B::sfEntityType},
                           {"sfSysRef", &B::sfSysRef},
                           {"sfLocRef", &B::sfLocRef},
                           {"sfPafPrefix", &B::sfPafPrefix},
                           {"sfComments", &B::sfComments},
                           {"connectionString", &B::connectionString},
                           {"oFormValidatorPassed", &B::oFormValidatorPassed}}));
  cls.Method("DisplayAddressName", &address::DisplayAddressName, Params(1, "Address1 Town County"));
  cls.Method("GetInitials", &address::GetInitials, Params(1, "sInput"));
  cls.Method("GetSalutationName", &address::GetSalutationName,
             Params(0, "Title Surname Forenames Honour Initials connectionString"));
  cls.Method("GetKnownAsName", &address::GetKnownAsName,
             Params(0, "Title Surname Forenames Honour Initials connectionString"));
  cls.Method("GetLabelName", &address::GetLabelName,
             Params(0, "Title Surname Forenames Honour Initials connectionString"));
  cls.Method("GetFirstWord", &address::GetFirstWord, Params(1, "sWord"));
  cls.Method("InsertIndividualAddress", &address::InsertIndividualAddress,
             Fields<LocationArgs>(
                 1, AddressFields({{"individualRef", &LocationArgs::OwnerRef}},
                                  {{"EditLink", &LocationArgs::EditLink, ByRef},
                                   {"IsInvoiceAddress", &LocationArgs::IsInvoiceAddress, ByRef},
                                   {"Comments", &LocationArgs::Comments},
                                   {"connectionString", &LocationArgs::connectionString}})));
  cls.Method("CreateIndividualLinkAddress", &address::CreateIndividualLinkAddress,
             Params(2,
                    "individualRef LocationRef AddressType Main EditLink IsInvoiceAddress "
                    "Differentiator connectionString"));
  cls.Method("AddIndividual", &address::AddIndividual,
             Fields<mervox::AddIndividualArgs>(
                 0, {{"Title", &mervox::AddIndividualArgs::Title},
                     {"Forenames", &mervox::AddIndividualArgs::Forenames, ByRef},
                     {"Surname", &mervox::AddIndividualArgs::Surname},
                     {"Gender", &mervox::AddIndividualArgs::Gender, ByRef},
                     {"DateOfBirth", &mervox::AddIndividualArgs::DateOfBirth},
                     {"Honours", &mervox::AddIndividualArgs::Honours},
                     {"Status", &mervox::AddIndividualArgs::Status},
                     {"Comments", &mervox::AddIndividualArgs::Comments},
                     {"PreviousSurname", &mervox::AddIndividualArgs::PreviousSurname},
                     {"Overseas", &mervox::AddIndividualArgs::Overseas},
                     {"ExlcudeDirectMailing", &mervox::AddIndividualArgs::ExlcudeDirectMailing},
                     {"IndividualType", &mervox::AddIndividualArgs::IndividualType},
                     {"NINumber", &mervox::AddIndividualArgs::NINumber},
                     {"ConectionString", &mervox::AddIndividualArgs::ConectionString},
                     {"Salutation", &mervox::AddIndividualArgs::Salutation}}));
  cls.Method("AddContact", &address::AddContact,
             Fields<mervox::AddContactArgs>(
                 2, {{"organisationRef", &mervox::AddContactArgs::organisationRef},
                     {"individualRef", &mervox::AddContactArgs::individualRef},
                     {"DisplayName", &mervox::AddContactArgs::DisplayName, ByRef},
                     {"JobTitle", &mervox::AddContactArgs::JobTitle},
                     {"ContactStatus", &mervox::AddContactArgs::ContactStatus},
                     {"ContactType", &mervox::AddContactArgs::ContactType},
                     {"ValidFrom", &mervox::AddContactArgs::ValidFrom},
                     {"ValidTo", &mervox::AddContactArgs::ValidTo},
                     {"MainContact", &mervox::AddContactArgs::MainContact, ByRef},
                     {"MainOrganisation", &mervox::AddContactArgs::MainOrganisation, ByRef},
                     {"ExcludeDirectM", &mervox::AddContactArgs::ExcludeDirectM},
                     {"Rank", &mervox::AddContactArgs::Rank},
                     {"connectionString", &mervox::AddContactArgs::connectionString}}));
  cls.Method("AddOrganisation", &address::AddOrganisation,
             Params(1,
                    "CompanyName TradingName labelname OrganisationType OrganisationStatus "
                    "Comments Overseas HeadOffice ExcludeDirectM connectionString"));
  cls.Method("InsertContactAddress", &address::InsertContactAddress,
             Fields<LocationArgs>(
                 1, AddressFields({{"contactRef", &LocationArgs::OwnerRef}},
                                  {{"EditLink", &LocationArgs::EditLink, ByRef},
                                   {"Comments", &LocationArgs::Comments},
                                   {"connectionString", &LocationArgs::connectionString}})));
  cls.Method("InsertOrganisationAddress", &address::InsertOrganisationAddress,
             Fields<LocationArgs>(
                 1, AddressFields({{"organisationRef", &LocationArgs::OwnerRef}},
                                  {{"EditLink", &LocationArgs::EditLink, ByRef},
                                   {"IsInvoiceAddress", &LocationArgs::IsInvoiceAddress, ByRef},
                                   {"Comments", &LocationArgs::Comments},
                                   {"connectionString", &LocationArgs::connectionString}})));
  cls.Method("ChangeLocationOwner", &address::ChangeLocationOwner,
             Params(1, "LocationRef NewOwnerRef EntityType"));
  cls.Method(
      "CreateContactLinkAddress", &address::CreateContactLinkAddress,
      Params(2,
             "contactRef LocationRef AddressType Main EditLink Differentiator connectionString"));
  cls.Method("CreateOrganisationLinkAddress", &address::CreateOrganisationLinkAddress,
             Params(2,
                    "organisationRef LocationRef AddressType Main EditLink "
                    "IsInvoiceAddress Differentiator connectionString"));
  cls.Method("UpdateIndividualAddress", &address::UpdateIndividualAddress,
             Fields<LocationArgs>(
                 1, AddressFields({{"LocationRef", &LocationArgs::LocationRef},
                                   {"IndLocRef", &LocationArgs::LinkRef}},
                                  {{"ValidFrom", &LocationArgs::ValidFrom},
                                   {"ValidTo", &LocationArgs::ValidTo},
                                   {"IsInvoiceAddress", &LocationArgs::IsInvoiceAddress},
                                   {"Comments", &LocationArgs::Comments},
                                   {"connectionString", &LocationArgs::connectionString}})));
  cls.Method("UpdateContactAddress", &address::UpdateContactAddress,
             Fields<LocationArgs>(
                 1, AddressFields({{"ContLocRef", &LocationArgs::LinkRef}},
                                  {{"ValidFrom", &LocationArgs::ValidFrom},
                                   {"ValidTo", &LocationArgs::ValidTo},
                                   {"Comments", &LocationArgs::Comments},
                                   {"connectionString", &LocationArgs::connectionString}})));
  cls.Method("UpdateOrganisationAddress", &address::UpdateOrganisationAddress,
             Fields<LocationArgs>(
                 1, AddressFields({{"LocationRef", &LocationArgs::LocationRef},
                                   {"OrgLocRef", &LocationArgs::LinkRef}},
                                  {{"ValidFrom", &LocationArgs::ValidFrom},
                                   {"ValidTo", &LocationArgs::ValidTo},
                                   {"IsInvoiceAddress", &LocationArgs::IsInvoiceAddress},
                                   {"Comments", &LocationArgs::Comments},
                                   {"connectionString", &LocationArgs::connectionString}})));
  cls.Method("BuildGrabDetails", &address::BuildGrabDetails,
             Fields<mervox::BuildGrabDetailsArgs>(
                 2, {{"detailsbitwise", &mervox::BuildGrabDetailsArgs::detailsbitwise},
                     {"emptybitwise", &mervox::BuildGrabDetailsArgs::emptybitwise},
                     {"sfTitle", &mervox::BuildGrabDetailsArgs::sfTitle},
                     {"sfForename", &mervox::BuildGrabDetailsArgs::sfForename},
                     {"sfSurname", &mervox::BuildGrabDetailsArgs::sfSurname},
                     {"sfDOB", &mervox::BuildGrabDetailsArgs::sfDOB},
                     {"sfGender", &mervox::BuildGrabDetailsArgs::sfGender},
                     {"sfEmail", &mervox::BuildGrabDetailsArgs::sfEmail},
                     {"sfTelSTD", &mervox::BuildGrabDetailsArgs::sfTelSTD},
                     {"sfTelNo", &mervox::BuildGrabDetailsArgs::sfTelNo},
                     {"sfTelExt", &mervox::BuildGrabDetailsArgs::sfTelExt},
                     {"sfFaxSTD", &mervox::BuildGrabDetailsArgs::sfFaxSTD},
                     {"sfFaxNo", &mervox::BuildGrabDetailsArgs::sfFaxNo},
                     {"sfFaxExt", &mervox::BuildGrabDetailsArgs::sfFaxExt},
                     {"sfNINumber", &mervox::BuildGrabDetailsArgs::sfNINumber},
                     {"sfEmailType", &mervox::BuildGrabDetailsArgs::sfEmailType},
                     {"sfEmailTypeList", &mervox::BuildGrabDetailsArgs::sfEmailTypeList},
                     {"sfTelephoneType", &mervox::BuildGrabDetailsArgs::sfTelephoneType},
                     {"sfTelephoneTypeList", &mervox::BuildGrabDetailsArgs::sfTelephoneTypeList},
                     {"sfFaxType", &mervox::BuildGrabDetailsArgs::sfFaxType},
                     {"sfFaxTypeList", &mervox::BuildGrabDetailsArgs::sfFaxTypeList},
                     {"connectionString", &mervox::BuildGrabDetailsArgs::connectionString},
                     {"sfSalutation", &mervox::BuildGrabDetailsArgs::sfSalutation},
                     {"sfHonours", &mervox::BuildGrabDetailsArgs::sfHonours},
                     {"detailsbitwise1", &mervox::BuildGrabDetailsArgs::detailsbitwise1},
                     {"emptybitwise1", &mervox::BuildGrabDetailsArgs::emptybitwise1},
                     {"oFormValidatorPassed", &mervox::BuildGrabDetailsArgs::oFormValidatorPassed},
                     {"iShowHonoursList", &mervox::BuildGrabDetailsArgs::iShowHonoursList},
                     {"iShowTitlesList", &mervox::BuildGrabDetailsArgs::iShowTitlesList}}));
  cls.Method("BuildCompany", &address::BuildCompany,
             Fields<mervox::BuildCompanyArgs>(
                 4, {{"detailsbitwise", &mervox::BuildCompanyArgs::detailsbitwise},
                     {"mandatorybitwise", &mervox::BuildCompanyArgs::mandatorybitwise},
                     {"IsUpdate", &mervox::BuildCompanyArgs::IsUpdate},
                     {"Readonly", &mervox::BuildCompanyArgs::Readonly, ByRef},
                     {"sfCompanyName", &mervox::BuildCompanyArgs::sfCompanyName},
                     {"sfEmail", &mervox::BuildCompanyArgs::sfEmail},
                     {"sfTelSTD", &mervox::BuildCompanyArgs::sfTelSTD},
                     {"sfTelNo", &mervox::BuildCompanyArgs::sfTelNo},
                     {"sfTelExt", &mervox::BuildCompanyArgs::sfTelExt},
                     {"sfFaxSTD", &mervox::BuildCompanyArgs::sfFaxSTD},
                     {"sfFaxNo", &mervox::BuildCompanyArgs::sfFaxNo},
                     {"sfFaxExt", &mervox::BuildCompanyArgs::sfFaxExt},
                     {"readonlybitwise", &mervox::BuildCompanyArgs::readonlybitwise},
                     {"Override", &mervox::BuildCompanyArgs::Override},
                     {"sfEmailType", &mervox::BuildCompanyArgs::sfEmailType},
                     {"sfEmailTypeList", &mervox::BuildCompanyArgs::sfEmailTypeList},
                     {"sfTelephoneType", &mervox::BuildCompanyArgs::sfTelephoneType},
                     {"sfTelephoneTypeList", &mervox::BuildCompanyArgs::sfTelephoneTypeList},
                     {"sfFaxType", &mervox::BuildCompanyArgs::sfFaxType},
                     {"sfFaxTypeList", &mervox::BuildCompanyArgs::sfFaxTypeList},
                     {"sfCustom", &mervox::BuildCompanyArgs::sfCustom},
                     {"sfParentName", &mervox::BuildCompanyArgs::sfParentName},
                     {"ParentRef", &mervox::BuildCompanyArgs::ParentRef},
                     {"sfOrgType", &mervox::BuildCompanyArgs::sfOrgType},
                     {"sfOrgTypeList", &mervox::BuildCompanyArgs::sfOrgTypeList},
                     {"sfOrgTypeRef", &mervox::BuildCompanyArgs::sfOrgTypeRef},
                     {"sfOrgSts", &mervox::BuildCompanyArgs::sfOrgSts},
                     {"sfOrgStsList", &mervox::BuildCompanyArgs::sfOrgStsList},
                     {"sfOrgStsRef", &mervox::BuildCompanyArgs::sfOrgStsRef},
                     {"connectionString", &mervox::BuildCompanyArgs::connectionString},
                     {"showParent", &mervox::BuildCompanyArgs::showParent},
                     {"iHeadCount", &mervox::BuildCompanyArgs::iHeadCount},
                     {"oFormValidatorPassed", &mervox::BuildCompanyArgs::oFormValidatorPassed}}));
  const Fields<mervox::BuildUserArgs> user_fields = Fields<mervox::BuildUserArgs>(
      4, {{"detailsbitwise", &mervox::BuildUserArgs::detailsbitwise},
          {"mandatorybitwise", &mervox::BuildUserArgs::mandatorybitwise},
          {"IsUpdate", &mervox::BuildUserArgs::IsUpdate},
          {"Readonly", &mervox::BuildUserArgs::Readonly, ByRef},
          {"sfTitle", &mervox::BuildUserArgs::sfTitle},
          {"sfForename", &mervox::BuildUserArgs::sfForename},
          {"sfSurname", &mervox::BuildUserArgs::sfSurname},
          {"sfDOB", &mervox::BuildUserArgs::sfDOB},
          {"sfGender", &mervox::BuildUserArgs::sfGender},
          {"sfEmail", &mervox::BuildUserArgs::sfEmail},
          {"sfTelSTD", &mervox::BuildUserArgs::sfTelSTD},
          {"sfTelNo", &mervox::BuildUserArgs::sfTelNo},
          {"sfTelExt", &mervox::BuildUserArgs::sfTelExt},
          {"sfFaxSTD", &mervox::BuildUserArgs::sfFaxSTD},
          {"sfFaxNo", &mervox::BuildUserArgs::sfFaxNo},
          {"sfFaxExt", &mervox::BuildUserArgs::sfFaxExt},
          {"readonlybitwise", &mervox::BuildUserArgs::readonlybitwise},
          {"Override", &mervox::BuildUserArgs::Override},
          {"sfEmailType", &mervox::BuildUserArgs::sfEmailType},
          {"sfEmailTypeList", &mervox::BuildUserArgs::sfEmailTypeList},
          {"sfTelephoneType", &mervox::BuildUserArgs::sfTelephoneType},
          {"sfTelephoneTypeList", &mervox::BuildUserArgs::sfTelephoneTypeList},
          {"sfFaxType", &mervox::BuildUserArgs::sfFaxType},
          {"sfFaxTypeList", &mervox::BuildUserArgs::sfFaxTypeList},
          {"sfNINumber", &mervox::BuildUserArgs::sfNINumber},
          {"sfCustom", &mervox::BuildUserArgs::sfCustom},
          {"connectionString", &mervox::BuildUserArgs::connectionString},
          {"sSalutation", &mervox::BuildUserArgs::sSalutation, ByRef},
          {"sHonours", &mervox::BuildUserArgs::sHonours},
          {"iAlternateMandBitwise", &mervox::BuildUserArgs::iAlternateMandBitwise},
          {"iAlternateViewBitwise", &mervox::BuildUserArgs::iAlternateViewBitwise},
          {"iAlternateROBitwise", &mervox::BuildUserArgs::iAlternateROBitwise},
          {"iEditableIfEmptybitwise", &mervox::BuildUserArgs::iEditableIfEmptybitwise},
          {"IsPortal", &mervox::BuildUserArgs::IsPortal},
          {"oFormValidatorPassed", &mervox::BuildUserArgs::oFormValidatorPassed},
          {"iShowHonoursList", &mervox::BuildUserArgs::iShowHonoursList},
          {"iShowTitlesList", &mervox::BuildUserArgs::iShowTitlesList}});
  cls.Method("BuildUser", &address::BuildUser, user_fields);
  cls.Method("BuildUserVisitor", &address::BuildUserVisitor, user_fields);
  cls.Method("BuildTelephone", &address::BuildTelephone,
             Params(1,
                    "TelephoneRef IsNew AddType IsMain sfEmailTypeList connectionString "
                    "HTMLNameDifferentiator mainTurnOffTickBoxOption oFormValidatorPassed"));
  // A Number left out does nothing, unlike any Number given ("" and Empty included).
  cls.Method(
      "InsertTelephoneNumber",
      [](address& self, int32_t TeleType, int32_t individualRef, int32_t organisationRef,
         const std::string& STD, const mervox::Variant& Number, const std::string& Extension,
         const std::string& Main, const std::string& ValidFrom, const std::string& ValidTo,
         const std::string& Comments, const std::string& connectionString, int32_t contactRef) {
        return self.InsertTelephoneNumber(TeleType, individualRef, organisationRef, STD,
                                          GivenText(Number), Extension, Main, ValidFrom, ValidTo,
                                          Comments, connectionString, contactRef);
      },
      {Arg("TeleType"), Arg("individualRef").Optional(), Arg("organisationRef").Optional(),
       Arg("STD").Optional(), Arg("Number").Default(Omitted()), Arg("Extension").Optional(),
       Arg("Main").Optional(), Arg("ValidFrom").Optional(), Arg("ValidTo").Optional(),
       Arg("Comments").Optional(), Arg("connectionString").Optional(),
       Arg("contactRef").Optional()});
  cls.Method("UpdateTelephoneNumber", &address::UpdateTelephoneNumber,
             Params(2,
                    "TelephoneRef TeleType individualRef organisationRef STD Number "
                    "Extension Main ValidFrom ValidTo Comments connectionString"));
  cls.Method("InvalidateLocation", &address::InvalidateLocation,
             Params(1, "sfIndLocRef sfOrgLocRef sfContLocRef"));
  cls.Method("BuildHonoursList", &address::BuildHonoursList,
             {Arg("sHonours"), Arg("bReadonly"), Arg("oFormValidatorPassed"),
              Arg("sControlName").Default(Variant("Honours"))});
  cls.Method("BuildTitleList", &address::BuildTitleList,
             {Arg("sTitle"), Arg("bReadonly"), Arg("oFormValidatorPassed"),
              Arg("sControlName").Default(Variant("Title"))});
}
