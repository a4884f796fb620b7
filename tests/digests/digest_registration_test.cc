// The digest classes as automation clients see them: ProgIDs, member tables and
// the by-reference argument after a late-bound call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervox/automation/registry.h"

namespace mervox {
namespace {

using automation::InvokeKind;

// Looks at the digest classes through the automation registry rather than their C++ types. The
// first test reads each class's member table, and the others create objects by ProgID and call
// them by name with a vector of Variants. That vector doubles as the output of by-reference
// parameters, so its contents after a call are checked too.
TEST(DigestRegistration, OneByRefStringMethodEach) {
  struct Case {
    const char* class_name;
    const char* method;
    const char* param;
  };
  for (const Case& c : {Case{"cMD5", "md5", "sMessage"}, Case{"cSHA1", "SHA1", "inMessage"},
                        Case{"CSHA256", "SHA256", "sMessage"}}) {
    const automation::ClassInfo* info = automation::FindClass(c.class_name);
    ASSERT_NE(info, nullptr) << c.class_name;
    // The entry at index 0 is read next, so a wrong count has to end the test here.
    ASSERT_EQ(info->members.size(), 1u) << c.class_name;
    EXPECT_EQ(info->members[0].name, c.method);
    const auto& method = info->members[0].method;
    ASSERT_TRUE(method.has_value()) << c.class_name;
    ASSERT_EQ(method->params.size(), 1u);
    EXPECT_EQ(method->params[0].name, c.param);
    EXPECT_EQ(method->params[0].type, automation::ParamType::kString);
    EXPECT_TRUE(method->params[0].by_ref);
    EXPECT_EQ(method->result, automation::ParamType::kString);
  }
}

TEST(DigestRegistration, LateBoundCalls) {
  std::vector<Variant> args = {Variant("abc")};
  // The class is registered as "cMD5" with the method "md5"; the other case used here, in the
  // ProgID as well, shows that lookup ignores case.
  ObjectPtr md5 = automation::CreateObject("MERVOX170100.cmd5");
  EXPECT_EQ(automation::Invoke(md5, "MD5", InvokeKind::kMethod, args),
            Variant("900150983cd24fb0d6963f7d28e17f72"));
  // The text is unchanged, so the same args can go on to the SHA-256 call.
  EXPECT_EQ(args[0], Variant("abc"));

  ObjectPtr sha256 = automation::CreateObject("mervox170100.CSHA256");
  EXPECT_EQ(automation::Invoke(sha256, "sha256", InvokeKind::kMethod, args),
            Variant("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_EQ(args[0], Variant("abc"));

  // SHA1 comes last because its call leaves args[0] empty. Its digits are upper-case, unlike those
  // of the other two.
  ObjectPtr sha1 = automation::CreateObject("mervox170100.cSHA1");
  EXPECT_EQ(automation::Invoke(sha1, "SHA1", InvokeKind::kMethod, args),
            Variant("A9993E364706816ABA3E25717850C26C9CD0D89D"));
  EXPECT_EQ(args[0], Variant(""));
}

// A number is coerced to its text first, as the interface's String parameter asks.
TEST(DigestRegistration, NonTextArgumentIsCoercedToText) {
  // The digest expected is that of the five characters "12345", not of the integer's bytes.
  std::vector<Variant> args = {Variant(int32_t{12345})};
  ObjectPtr md5 = automation::CreateObject("mervox170100.cMD5");
  EXPECT_EQ(automation::Invoke(md5, "md5", InvokeKind::kMethod, args),
            Variant("827ccb0eea8a706c4c34a16891f84e7b"));
}

}  // namespace
}  // namespace mervox
