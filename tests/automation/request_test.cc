// The in-memory request: cookies, repeated form fields, the administrator signal.
#include <gtest/gtest.h>

#include "mervox/web/scripting_context.h"

namespace mervox::web {
namespace {

TEST(RequestTest, CookiesByNameWithoutRegardToCase) {
  Request r;
  EXPECT_EQ(r.Cookie("ADMIN"), "");
  EXPECT_FALSE(r.HasCookie("ADMIN"));
  r.SetCookie("Admin", "False");
  r.SetCookie("ADMIN", "True");  // replaces
  EXPECT_TRUE(r.HasCookie("admin"));
  EXPECT_EQ(r.Cookie("admin"), "True");
  // The byte FF never occurs in UTF-8, so it comes back as U+FFFD, the three bytes EF BF BD.
  r.SetCookie("bad", "\xff");
  EXPECT_EQ(r.Cookie("bad"), "\xEF\xBF\xBD");  // made valid UTF-8
}

TEST(RequestTest, FormFieldsKeepPostedOrderAndJoinRepeats) {
  Request r;
  EXPECT_EQ(r.FormCount(), 0);
  r.AddFormField("Tick", "1");
  r.AddFormField("Name", "Ann");
  r.AddFormField("TICK", "2");
  r.AddFormField("Empty", "");
  // Four fields were added, but TICK joins Tick: the name keeps its first spelling and its first
  // place, and only the values grow.
  EXPECT_EQ(r.FormCount(), 3);
  EXPECT_EQ(r.FormNames(), (std::vector<std::string>{"Tick", "Name", "Empty"}));
  EXPECT_EQ(r.FormItem("tick"), "1, 2");
  EXPECT_EQ(r.FormValues("tick"), (std::vector<std::string>{"1", "2"}));
  // A field posted empty and a missing one both give "" from FormItem; FormExists tells them
  // apart.
  EXPECT_TRUE(r.FormExists("empty"));
  EXPECT_FALSE(r.FormExists("missing"));
  EXPECT_EQ(r.FormItem("missing"), "");
  // C3 starts a two-byte sequence that is cut short, and 80 continues one that never started. Name
  // and value are both repaired, so the lookup uses the repaired name.
  r.AddFormField("n\xc3", "v\x80");
  EXPECT_EQ(r.FormItem("n\xEF\xBF\xBD"), "v\xEF\xBF\xBD");
  // Letter case beyond ASCII, under simple case folding.
  r.AddFormField(
      "\xC3\x89"
      "cole",
      "1");  // "École"
  r.AddFormField(
      "\xC3\xA9"
      "COLE",
      "2");  // "éCOLE"
  EXPECT_EQ(r.FormItem("\xC3\xA9"
                       "cole"),
            "1, 2");
  // Tick, Name and Empty, then the repaired name and one entry for both spellings of École.
  EXPECT_EQ(r.FormCount(), 5);
}

TEST(RequestTest, AdministratorSignalIsFalseUntilTheHostSetsIt) {
  auto r = std::make_shared<Request>();
  EXPECT_FALSE(r->IsAuthenticatedAdministrator());
  // A cookie of that name leaves the signal false; it takes the setter.
  r->SetCookie("ADMIN", "True");
  EXPECT_FALSE(r->IsAuthenticatedAdministrator());
  r->SetAuthenticatedAdministrator(true);
  EXPECT_TRUE(ScriptingContext(r).Request()->IsAuthenticatedAdministrator());
  EXPECT_EQ(ScriptingContext().Request(), nullptr);
}

}  // namespace
}  // namespace mervox::web
