// The label of a type row belongs to the row: every builder with a type field
// reads it (and in label-edit mode registers it in web_text) only when it shows
// the row, never for the hidden field that takes the row's place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/forms_fixture.h"

namespace mervox::forms_test {
namespace {

// How a case gives its builder the type fields: the lists and ids it passes.
struct TypeFields {
  std::string list;
  int32_t id = 0;
};

struct BuilderCase {
  const char* name;
  std::vector<std::string> labels;  // the keys of the type labels it may read
  std::function<void(address&, const Variant&, const TypeFields&)> build;
};

std::vector<BuilderCase> Builders() {
  return {
      {"BuildCompany",
       {"EmailType", "TelephoneType", "FaxType"},
       [](address& a, const Variant& v, const TypeFields& t) {
         BuildCompanyArgs args;
         args.detailsbitwise = 16 | 32;
         args.sfEmailTypeList = args.sfTelephoneTypeList = args.sfFaxTypeList = t.list;
         args.sfEmailType = args.sfTelephoneType = args.sfFaxType = t.id;
         args.oFormValidatorPassed = v;
         a.BuildCompany(args);
       }},
      {"BuildUser",
       {"EmailType", "TelephoneType", "FaxType"},
       [](address& a, const Variant& v, const TypeFields& t) {
         BuildUserArgs args;
         args.detailsbitwise = 16 | 32;
         args.sfEmailTypeList = args.sfTelephoneTypeList = args.sfFaxTypeList = t.list;
         args.sfEmailType = args.sfTelephoneType = args.sfFaxType = t.id;
         args.oFormValidatorPassed = v;
         a.BuildUser(args);
       }},
      {"BuildUserVisitor",
       {"EmailType", "TelephoneType", "FaxType"},
       [](address& a, const Variant& v, const TypeFields& t) {
         BuildUserArgs args;
         args.detailsbitwise = 16 | 32;
         args.sfEmailTypeList = args.sfTelephoneTypeList = args.sfFaxTypeList = t.list;
         args.sfEmailType = args.sfTelephoneType = args.sfFaxType = t.id;
         args.oFormValidatorPassed = v;
         a.BuildUserVisitor(args);
       }},
      {"BuildGrabDetails",
       {"EmailType", "TelephoneType", "FaxType"},
       [](address& a, const Variant& v, const TypeFields& t) {
         BuildGrabDetailsArgs args;
         args.detailsbitwise = 16 | 32 | 128;
         args.sfEmailTypeList = args.sfTelephoneTypeList = args.sfFaxTypeList = t.list;
         args.sfEmailType = args.sfTelephoneType = args.sfFaxType = t.id;
         args.oFormValidatorPassed = v;
         a.BuildGrabDetails(args);
       }},
      {"BuildEmail",
       {"EmailType"},
       [](address& a, const Variant& v, const TypeFields& t) {
         a.BuildEmail("a@example.org", false, false, t.id, t.list, false, false, "", "", v);
       }},
      {"BuildTelephone",
       {"PhoneType"},
       [](address& a, const Variant& v, const TypeFields& t) {
         a.BuildTelephone(0, true, t.id, "N", t.list, "", "", false, v);
       }},
      {"BuildAddress",
       {"LocType"},
       [](address& a, const Variant& v, const TypeFields& t) {
         BuildAddressArgs args;
         args.sfAddressTypeList = t.list;
         args.sfDefaultAddrssType = t.id;
         args.oFormValidatorPassed = v;
         a.BuildAddress(args);
       }},
  };
}

const std::string kTypeLabels = "('EmailType', 'TelephoneType', 'FaxType', 'PhoneType', 'LocType')";

class TypeLabelTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetSetting("globalLabelsMyIPOnly", "False");  // label-edit mode for every caller
  }
  // The statements of one build that name the label key (as a quoted literal).
  std::vector<std::string> StatementsAbout(const BuilderCase& c, const TypeFields& fields,
                                           const std::string& key) {
    const std::vector<std::string> sent =
        SentBy([&] { c.build(address_, validator_arg_, fields); });
    std::vector<std::string> about;
    for (const std::string& sql : sent) {
      if (sql.find("'" + key + "'") != std::string::npos) about.push_back(sql);
    }
    return about;
  }
};

TEST_F(TypeLabelTest, HiddenTypeFieldSendsNothingAboutItsLabel) {
  // An empty list with a type id, and a list with a type id below 1.
  const std::vector<TypeFields> hidden = {{"", 20}, {"20,21,22,30,31,32,3,4,5", 0}};
  for (const char* edit_mode : {"0", "1"}) {
    SetSetting("globalShowLabel", edit_mode);
    for (const BuilderCase& c : Builders()) {
      for (const TypeFields& fields : hidden) {
        for (const std::string& key : c.labels) {
          EXPECT_THAT(StatementsAbout(c, fields, key), ::testing::IsEmpty())
              << c.name << " label-edit " << edit_mode << " list '" << fields.list << "' id "
              << fields.id << " label " << key;
        }
      }
      EXPECT_EQ(Value("SELECT count(*) FROM web_text WHERE web_text_label IN " + kTypeLabels), "0")
          << c.name << " label-edit " << edit_mode;
      Exec("DELETE FROM web_text WHERE web_text_label IN " + kTypeLabels);
    }
  }
}

TEST_F(TypeLabelTest, ShownTypeRowReadsAndRegistersItsLabel) {
  // The type id is in the list: every type row is shown.
  const TypeFields shown{"3,20,21,22,30,31,32", 20};
  for (const BuilderCase& c : Builders()) {
    for (const std::string& key : c.labels) {
      SetSetting("globalShowLabel", "0");
      EXPECT_THAT(StatementsAbout(c, shown, key), ::testing::Not(::testing::IsEmpty()))
          << c.name << " " << key;
      SetSetting("globalShowLabel", "1");
      StatementsAbout(c, shown, key);
      EXPECT_EQ(Value("SELECT count(*) FROM web_text WHERE web_text_area = 'General' AND "
                      "web_text_label = '" +
                      key + "'"),
                "1")
          << c.name << " " << key;
      Exec("DELETE FROM web_text WHERE web_text_label IN " + kTypeLabels);
    }
  }
}

}  // namespace
}  // namespace mervox::forms_test
