// Type library: the class address, its 43 members in interface order. Members
// whose behaviour comes with later work answer "not implemented yet" after
// their argument count is checked.
#include "mervox/address.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mervox/automation/registry.h"

using mervox::address;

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

// args with the defaults of the type library put on the parameters at the given
// positions (counted from 0).
std::vector<mervox::automation::Arg> WithDefault(
    std::vector<mervox::automation::Arg> args,
    std::initializer_list<std::pair<size_t, mervox::Variant>> defaults) {
  for (const auto& [position, value] : defaults) args.at(position).Default(value);
  return args;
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
  cls.Method(
      "AmmendLocation", &address::AmmendLocation,
      Params(2,
             "sfEntityType sfSysRef sfEntLocRef sfDisplayName sfDifferentiator sfAddress1 "
             "sfAddress2 sfAddress3 sfTown sfCounty sfPostcode sfCountry sfCRef sfMain sfType "
             "sfValidator sfCheckOnly sfInvoiceAddress sfLinkToIndRef sfLinkToOrgRef "
             "sfLinkToContRef OverrideAction sfComments connectionString"));
  cls.Method("BuildEmail", &address::BuildEmail,
             Params(0,
                    "sfEmail Main Readonly sfEmailType sfEmailTypeList NoMain sfContainsBoolean "
                    "sfContainsLookupType connectionString oFormValidatorPassed"));
  cls.Method("AddressDropDownList", &address::AddressDropDownList,
             WithDefault(Params(1,
                                "AddressTypes DefaultID SelectID ContainsBoolean "
                                "ContainsLookupType connectionString"),
                         {{2, Variant("LocType")}}));
  // sfCountryRef is the one parameter the builder writes back.
  cls.Method(
      "BuildAddress",
      [](address& self, int16_t detailsbitwise, int16_t mandatorybitwise,
         const std::string& sfDisplayName, const std::string& sfDifferentiator,
         const std::string& sfAdd1, const std::string& sfAdd2, const std::string& sfAdd3,
         const std::string& sfTown, const std::string& sfCounty, const std::string& sfPostcode,
         const std::string& sfCountry, std::string& sfCountryRef, int32_t sfDefaultAddrssType,
         const std::string& sfAddressTypeList, const std::string& sfMain, bool sfShowMain,
         const std::string& sfEntityType, int32_t sfSysRef, int32_t sfLocRef,
         const std::string& sfPafPrefix, const std::string& sfComments,
         const std::string& connectionString, const mervox::Variant& oFormValidatorPassed) {
        address::BuildAddressArgs args{detailsbitwise,
                                       mandatorybitwise,
                                       sfDisplayName,
                                       sfDifferentiator,
                                       sfAdd1,
                                       sfAdd2,
                                       sfAdd3,
                                       sfTown,
                                       sfCounty,
                                       sfPostcode,
                                       sfCountry,
                                       sfCountryRef,
                                       sfDefaultAddrssType,
                                       sfAddressTypeList,
                                       sfMain,
                                       sfShowMain,
                                       sfEntityType,
                                       sfSysRef,
                                       sfLocRef,
                                       sfPafPrefix,
                                       sfComments,
                                       connectionString,
                                       oFormValidatorPassed};
        // The key is handed back also when a later step raises, as with a reference.
        struct WriteBack {
          std::string& to;
          const std::string& from;
          ~WriteBack() { to = from; }
        } write_back{sfCountryRef, args.sfCountryRef};
        return self.BuildAddress(args);
      },
      WithDefault(
          Params(2,
                 "detailsbitwise mandatorybitwise sfDisplayName sfDifferentiator sfAdd1 sfAdd2 "
                 "sfAdd3 sfTown sfCounty sfPostcode sfCountry sfCountryRef sfDefaultAddrssType "
                 "sfAddressTypeList sfMain sfShowMain sfEntityType sfSysRef sfLocRef sfPafPrefix "
                 "sfComments connectionString oFormValidatorPassed"),
          {{14, Variant("Y")}, {15, Variant(true)}}));
  cls.Method("DisplayAddressName", &address::DisplayAddressName, Params(1, "Address1 Town County"));
  cls.NotImplemented("GetInitials", Params(1, "sInput"));
  cls.NotImplemented("GetSalutationName",
                     Params(0, "Title Surname Forenames Honour Initials connectionString"));
  cls.NotImplemented("GetKnownAsName",
                     Params(0, "Title Surname Forenames Honour Initials connectionString"));
  cls.NotImplemented("GetLabelName",
                     Params(0, "Title Surname Forenames Honour Initials connectionString"));
  cls.NotImplemented("GetFirstWord", Params(1, "sWord"));
  cls.Method("InsertIndividualAddress", &address::InsertIndividualAddress,
             Params(1,
                    "individualRef Display Differentiator Address1 Address2 Address3 Town "
                    "County Postcode Country CountryRef AddressType Region1 Region2 Main "
                    "EditLink IsInvoiceAddress Comments connectionString"));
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
  cls.NotImplemented("AddOrganisation",
                     Params(1,
                            "CompanyName TradingName labelname OrganisationType OrganisationStatus "
                            "Comments Overseas HeadOffice ExcludeDirectM connectionString"));
  cls.Method("InsertContactAddress", &address::InsertContactAddress,
             Params(1,
                    "contactRef Display Differentiator Address1 Address2 Address3 Town "
                    "County Postcode Country CountryRef AddressType Region1 Region2 Main "
                    "EditLink Comments connectionString"));
  cls.Method("InsertOrganisationAddress", &address::InsertOrganisationAddress,
             Params(1,
                    "organisationRef Display Differentiator Address1 Address2 Address3 "
                    "Town County Postcode Country CountryRef AddressType Region1 Region2 "
                    "Main EditLink IsInvoiceAddress Comments connectionString"));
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
  cls.Method(
      "UpdateIndividualAddress", &address::UpdateIndividualAddress,
      Params(1,
             "LocationRef IndLocRef Display Differentiator Address1 Address2 Address3 Town County "
             "Postcode Country CountryRef AddressType Region1 Region2 Main ValidFrom ValidTo "
             "IsInvoiceAddress Comments connectionString"));
  cls.Method("UpdateContactAddress", &address::UpdateContactAddress,
             Params(1,
                    "ContLocRef Display Differentiator Address1 Address2 Address3 Town "
                    "County Postcode Country CountryRef AddressType Region1 Region2 Main "
                    "ValidFrom ValidTo Comments connectionString"));
  cls.Method(
      "UpdateOrganisationAddress", &address::UpdateOrganisationAddress,
      Params(1,
             "LocationRef OrgLocRef Display Differentiator Address1 Address2 Address3 Town County "
             "Postcode Country CountryRef AddressType Region1 Region2 Main ValidFrom ValidTo "
             "IsInvoiceAddress Comments connectionString"));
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
  cls.NotImplemented(
      "BuildTelephone",
      Params(1,
             "TelephoneRef IsNew AddType IsMain sfEmailTypeList connectionString "
             "HTMLNameDifferentiator mainTurnOffTickBoxOption oFormValidatorPassed"));
  cls.NotImplemented("InsertTelephoneNumber",
                     Params(1,
                            "TeleType individualRef organisationRef STD Number Extension Main "
                            "ValidFrom ValidTo Comments connectionString contactRef"));
  cls.NotImplemented("UpdateTelephoneNumber",
                     Params(2,
                            "TelephoneRef TeleType individualRef organisationRef STD Number "
                            "Extension Main ValidFrom ValidTo Comments connectionString"));
  cls.Method("InvalidateLocation", &address::InvalidateLocation,
             Params(1, "sfIndLocRef sfOrgLocRef sfContLocRef"));
  cls.NotImplemented("BuildHonoursList",
                     Params(3, "sHonours bReadonly oFormValidatorPassed sControlName"));
  cls.NotImplemented("BuildTitleList",
                     Params(3, "sTitle bReadonly oFormValidatorPassed sControlName"));
}
