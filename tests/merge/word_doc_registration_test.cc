// WordDoc through the automation layer: the interface in type-library order,
// the field types, and protectDoc left out versus given.
#include <filesystem>

#include "merge/word_doc_fixture.h"
#include "mervox/automation/registry.h"
#include "support/automation_error.h"
#include "support/interface_order.h"

namespace mervox::word_doc_test {
namespace {

using automation::InvokeKind;

// Reaches the object by name through the automation registry, as a script would. object_ is
// separate from the doc_ of the base fixture, and the helpers below act on object_ alone.
class WordDocRegistrationTest : public WordDocTest {
 protected:
  void SetUp() override {
    WordDocTest::SetUp();
    // The name is written in other letter case than in the host scripts ("mervox170100.WordDoc"),
    // so this also shows that the look-up ignores case.
    object_ = automation::CreateObject("MERVOX170100.worddoc");
    automation::Invoke(object_, "DNSConnectionString", InvokeKind::kPut,
                       {Variant(connection_string())});
  }
  Variant Call(const std::string& name, std::vector<Variant>&& args = {}) {
    return automation::Invoke(object_, name, InvokeKind::kMethod, args);
  }
  Variant Get(const std::string& name) {
    return automation::Invoke(object_, name, InvokeKind::kGet);
  }
  void Put(const std::string& name, Variant value) {
    automation::Invoke(object_, name, InvokeKind::kPut, {value});
  }

  ObjectPtr object_;
};

TEST_F(WordDocRegistrationTest, FullInterfaceInOrder) {
  // The numbers count declared parameters, including those that may be left out:
  // GenerateCPDDocument has 4 although it can be called with two.
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"DNSConnectionString", 0},
      {"IndProgrammeRef", 0},
      {"WordTableFormat", 0},
      {"ErrNo", 0},
      {"ErrDesc", 0},
      {"AddSqlBookMark", 1},
      {"GenerateCPDDocument", 4},
      {"SetOptions", 1},
      {"ClearOptions", 2},
      {"AddBookmarkField", 2},
      {"ReturnAddress", 3},
  };
  const automation::ClassInfo* info = automation::ClassOf(*object_);
  // Stops here on a mismatch, so the loop below does not run over a member list that is not the
  // expected one.
  ASSERT_NO_FATAL_FAILURE(testing::ExpectMembersInOrder(info, expected));
  for (size_t i = 0; i < info->members.size(); ++i) {
    // The first five entries are fields and can be written; the methods after them have no put
    // function.
    EXPECT_EQ(static_cast<bool>(info->members[i].put), i < 5) << info->members[i].name;
  }
  EXPECT_EQ(Get("IndProgrammeRef"), Variant(int32_t{0}));
  EXPECT_EQ(Get("WordTableFormat"), Variant(int16_t{0}));
  EXPECT_EQ(Get("ErrNo"), Variant(""));
  // WordTableFormat is a 16-bit integer with a largest value of 32767, so 40000 is refused with an
  // overflow instead of being cut down.
  EXPECT_AUTOMATION_ERROR(Put("WordTableFormat", Variant(int32_t{40000})), kErrOverflow);
}

TEST_F(WordDocRegistrationTest, ProtectDocLeftOutProtectsNothingAndAGivenZeroProtects) {
  std::string path = Template(P("x"));
  const std::string out = File("out.docx");
  EXPECT_EQ(Call("GenerateCPDDocument", {Variant(path), Variant(out)}), Variant(true));
  EXPECT_EQ(Saved()->ProtectionType(), -1);
  // Zero is a protection type of its own. Leaving the argument out has to stay distinguishable
  // from passing 0, or each plain call would protect its document.
  EXPECT_EQ(
      Call("GenerateCPDDocument", {Variant(path), Variant(out), Variant(""), Variant(int16_t{0})}),
      Variant(true));
  EXPECT_EQ(Saved()->ProtectionType(), 0);
  EXPECT_EQ(Call("GenerateCPDDocument", {Variant(path), Variant(out), Variant(""), Variant("3")}),
            Variant(true));
  EXPECT_EQ(Saved()->ProtectionType(), 3);
  // A protection type is a Byte.
  EXPECT_AUTOMATION_ERROR(Call("GenerateCPDDocument",
                               {Variant(path), Variant(out), Variant(""), Variant(int32_t{256})}),
                          kErrOverflow);
  // Values that cannot become a Byte raise an error to the caller: 256 is one past the limit of
  // 255, and "none" is no number. The 7 below does convert, so it reaches the run, which answers
  // False and records the error.
  EXPECT_AUTOMATION_ERROR(
      Call("GenerateCPDDocument", {Variant(path), Variant(out), Variant(""), Variant("none")}),
      kErrTypeMismatch);
  // Given but not one of the four types: the run fails, ErrNo as text.
  EXPECT_EQ(
      Call("GenerateCPDDocument", {Variant(path), Variant(out), Variant(""), Variant(int16_t{7})}),
      Variant(false));
  EXPECT_EQ(Get("ErrNo"), Variant("5"));
  EXPECT_EQ(Get("ErrDesc"), Variant("Invalid protection type 7"));
}

TEST_F(WordDocRegistrationTest, TheQueueAndTheStepsByName) {
  // Eleven statements fill the queue and the next is refused. The steps that follow work on the
  // open document without running the queue, which is why the saved text is "one" and not the 1
  // that these statements select.
  for (int i = 0; i < 11; ++i) Call("AddSqlBookMark", {Variant("SELECT 1 AS a")});
  EXPECT_AUTOMATION_ERROR(Call("AddSqlBookMark", {Variant("SELECT 1 AS a")}), kErrOutOfRange);
  // The order matters: SetOptions opens the document, AddBookmarkField fills it, and ClearOptions
  // saves and closes it.
  EXPECT_EQ(Call("SetOptions", {Variant(Template(Mark("a")))}), Variant(true));
  EXPECT_EQ(Call("AddBookmarkField", {Variant("a"), Variant("one")}), Variant(true));
  EXPECT_EQ(Call("ClearOptions", {Variant(File("out.docx"))}), Variant(true));
  EXPECT_EQ(SavedShape(), "\"one\"");
  Exec(
      "INSERT INTO location (location_ref, building_number, address1, town) VALUES "
      "(9, '3', 'Quay Street', 'Bristol')");
  // The key is given as text and converted. With the third argument left out, the connection
  // string put in SetUp is used.
  EXPECT_EQ(Call("ReturnAddress", {Variant("9"), Variant(", ")}),
            Variant("3 Quay Street, Bristol"));
  Put("WordTableFormat", Variant(int16_t{-3}));
  EXPECT_EQ(Get("WordTableFormat"), Variant(int16_t{-3}));
}

}  // namespace
}  // namespace mervox::word_doc_test
