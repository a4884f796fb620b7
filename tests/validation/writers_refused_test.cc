// Commit is one unit of work, and so is ClearData of a few forms (one slice):
// whichever row write the database refuses, no row of the call stays.
#include <gtest/gtest.h>

#include <string>

#include "mervox/form_validator.h"
#include "support/site_fixture.h"
#include "support/write_refusal.h"

namespace mervox {
namespace {

class FormWritersRefusedTest : public testing::SiteTest,
                               public ::testing::WithParamInterface<bool> {
 protected:
  // Registers three fields on form.
  static void Fill(FormValidator& form) {
    form.Securita(5);
    form.Readonly("Title", "Dr");
    form.Readonly("Town", "Leeds");
    form.Writeable("Notes");
  }
};

TEST_P(FormWritersRefusedTest, Commit) {
  testing::ExpectRefusalsLeaveNothing(db_, GetParam(), nullptr, [] {
    FormValidator form;
    Fill(form);
    form.Commit();
    return std::string("done");
  });
}

TEST_P(FormWritersRefusedTest, ACommitThatReplacesAnEarlierOne) {
  FormValidator form;
  Fill(form);
  form.Commit();
  form.Readonly("Postcode", "LS6 2AA");
  testing::ExpectRefusalsLeaveNothing(db_, GetParam(), nullptr, [&] {
    form.Commit();
    return std::string("done");
  });
}

TEST_P(FormWritersRefusedTest, ClearData) {
  for (int day : {1, 2}) {
    clock_.Set(MakeDate(2024, 3, day, 9, 0));
    FormValidator form;
    Fill(form);
    form.Commit();
  }
  clock_.Set(testing::DefaultTestTime());
  testing::ExpectRefusalsLeaveNothing(db_, GetParam(), nullptr, [] {
    FormValidator().ClearData();
    return std::string("done");
  });
}

INSTANTIATE_TEST_SUITE_P(Refusals, FormWritersRefusedTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? "EngineEndsTransaction" : "StatementOnly";
});

}  // namespace
}  // namespace mervox
