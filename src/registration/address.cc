// Type library: the class address, its 43 members in interface order. Members
// whose behaviour comes with later work answer "not implemented yet" after
// their argument count is checked.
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
  cls.NotImplemented(
      "AddIndividual",
      Params(0,
             "Title Forenames Surname Gender DateOfBirth Honours Status Comments PreviousSurname "
             "Overseas ExlcudeDirectMailing IndividualType NINumber ConectionString Salutation"));
  cls.NotImplemented(
      "AddContact",
      Params(
          2,
          "organisationRef individualRef DisplayName JobTitle ContactStatus ContactType ValidFrom "
          "ValidTo MainContact MainOrganisation ExcludeDirectM Rank connectionString"));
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
  cls.NotImplemented(
      "BuildGrabDetails",
      Params(2,
             "detailsbitwise emptybitwise sfTitle sfForename sfSurname sfDOB sfGender sfEmail "
             "sfTelSTD sfTelNo sfTelExt sfFaxSTD sfFaxNo sfFaxExt sfNINumber sfEmailType "
             "sfEmailTypeList sfTelephoneType sfTelephoneTypeList sfFaxType sfFaxTypeList "
             "connectionString sfSalutation sfHonours detailsbitwise1 emptybitwise1 "
             "oFormValidatorPassed iShowHonoursList iShowTitlesList"));
  cls.NotImplemented(
      "BuildCompany",
      Params(4,
             "detailsbitwise mandatorybitwise IsUpdate Readonly sfCompanyName sfEmail sfTelSTD "
             "sfTelNo sfTelExt sfFaxSTD sfFaxNo sfFaxExt readonlybitwise Override sfEmailType "
             "sfEmailTypeList sfTelephoneType sfTelephoneTypeList sfFaxType sfFaxTypeList sfCustom "
             "sfParentName ParentRef sfOrgType sfOrgTypeList sfOrgTypeRef sfOrgSts sfOrgStsList "
             "sfOrgStsRef connectionString showParent iHeadCount oFormValidatorPassed"));
  for (const char* name : {"BuildUser", "BuildUserVisitor"}) {
    cls.NotImplemented(
        name, Params(4,
                     "detailsbitwise mandatorybitwise IsUpdate Readonly sfTitle sfForename "
                     "sfSurname sfDOB sfGender sfEmail sfTelSTD sfTelNo sfTelExt sfFaxSTD sfFaxNo "
                     "sfFaxExt readonlybitwise Override sfEmailType sfEmailTypeList "
                     "sfTelephoneType sfTelephoneTypeList sfFaxType sfFaxTypeList sfNINumber "
                     "sfCustom connectionString sSalutation sHonours iAlternateMandBitwise "
                     "iAlternateViewBitwise iAlternateROBitwise iEditableIfEmptybitwise IsPortal "
                     "oFormValidatorPassed iShowHonoursList iShowTitlesList"));
  }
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
      WithDefault(Params(1,
                         "TeleType individualRef organisationRef STD Number Extension Main "
                         "ValidFrom ValidTo Comments connectionString contactRef"),
                  {{4, Omitted()}}));
  cls.Method("UpdateTelephoneNumber", &address::UpdateTelephoneNumber,
             Params(2,
                    "TelephoneRef TeleType individualRef organisationRef STD Number "
                    "Extension Main ValidFrom ValidTo Comments connectionString"));
  cls.Method("InvalidateLocation", &address::InvalidateLocation,
             Params(1, "sfIndLocRef sfOrgLocRef sfContLocRef"));
  cls.Method("BuildHonoursList", &address::BuildHonoursList,
             WithDefault(Params(3, "sHonours bReadonly oFormValidatorPassed sControlName"),
                         {{3, Variant("Honours")}}));
  cls.Method("BuildTitleList", &address::BuildTitleList,
             WithDefault(Params(3, "sTitle bReadonly oFormValidatorPassed sControlName"),
                         {{3, Variant("Title")}}));
}
