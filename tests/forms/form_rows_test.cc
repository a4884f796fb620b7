// The shared row pieces seen on their own (the builders' golden outputs hold the
// rest): the telephone table's extension label cell and its one-or-two number
// cells switch.
#include "forms/form_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/forms_fixture.h"

namespace mervox::forms_test {
namespace {

class FormRowsTest : public FormsTest {};

TEST_F(FormRowsTest, ExtensionLabelCell) {
  EXPECT_EQ(forms::PhoneExtensionLabelCell(),
            "                <td class=\"Text\" align=center>&nbsp;Ext:&nbsp;</td>");
  SetLabel("General", "Extension", "<i>x</i>");
  EXPECT_EQ(forms::PhoneExtensionLabelCell(),
            "                <td class=\"Text\" align=center>&nbsp;<i>x</i>&nbsp;</td>");
}

TEST_F(FormRowsTest, NumberCellsFollowGlobalTelNoDisp) {
  struct Case {
    const char* setting;  // "" = missing
    bool two_cells;
  };
  for (const Case& c :
       {Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"2", true}, Case{"-1", true}}) {
    SetSetting("globalTelNoDisp", c.setting);
    EXPECT_EQ(forms::PhoneNumberInTwoCells(), c.two_cells) << "'" << c.setting << "'";
  }
}

}  // namespace
}  // namespace mervox::forms_test
