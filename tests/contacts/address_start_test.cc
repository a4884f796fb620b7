/*
 * Checks how address objects and the shared page context work together. Setters called on an
 * object change the context that CurrentPageContext() returns and general::GetConnectionString()
 * reads, so a value outlives the call and is seen through other objects. OnStartPage decides
 * AdminMode there from the request it is handed. The last two tests drive DebugErrorCapture, which
 * uses the debug switch set by SysDebug and writes into the object's LastError. Since the context
 * outlasts a single object, the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/debug_error_capture.h"
#include "mervox/address.h"
#include "mervox/collections.h"
#include "mervox/general.h"
#include "mervox/web/scripting_context.h"
#include "support/automation_error.h"

namespace mervox {
namespace {

// Resets on both sides: before, so that values left by another test cannot decide a result, and
// after, so that DebugMode or AdminMode set here does not leak onward.
class AddressStartTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPageContext(); }
  void TearDown() override { ResetPageContext(); }
};

TEST_F(AddressStartTest, NewObjectHasEmptyTextsAndLeavesTheContext) {
  // Set before the object exists, so a constructor that touched the context would be noticed.
  CurrentPageContext().ConnectionString = "kept";
  address a;
  EXPECT_EQ(a.ClassName(), "address");
  EXPECT_EQ(a.LastSql, "");
  EXPECT_EQ(a.LastError, "");
  EXPECT_EQ(CurrentPageContext().ConnectionString, "kept");
}

TEST_F(AddressStartTest, SettersWriteThePageContext) {
  address a;
  auto texts = std::make_shared<MemoryAppDictionary>();
  auto config = std::make_shared<MemoryAppDictionary>();
  a.SysDebug(true);
  a.OnErrorOnly(true);
  a.RemoteHostIP("192.0.2.7");
  a.Connection("Driver=SQLite3;Database=x.db");
  a.TextID(-3);
  a.appDictShowText(texts);
  a.appDictWebConfig(config);

  // Held as a reference on purpose: the checks after the second round of setters must see the live
  // context, not a copy of the earlier values.
  const PageContext& context = CurrentPageContext();
  EXPECT_TRUE(context.DebugMode);
  EXPECT_TRUE(context.ErrorsOnly);
  EXPECT_EQ(context.CallerIP, "192.0.2.7");
  EXPECT_EQ(context.ConnectionString, "Driver=SQLite3;Database=x.db");
  EXPECT_EQ(context.TextSetId, -3);
  // shared_ptr equality compares addresses, so the context must hold this very dictionary and not
  // a copy with equal contents.
  EXPECT_EQ(context.WebTextCache, texts);
  EXPECT_EQ(context.WebConfigCache, config);

  a.SysDebug(false);
  a.OnErrorOnly(false);
  a.Connection("");  // unlike a method's argument, "" empties the field
  a.appDictShowText(nullptr);
  EXPECT_FALSE(context.DebugMode);
  EXPECT_FALSE(context.ErrorsOnly);
  EXPECT_EQ(context.ConnectionString, "");
  EXPECT_EQ(context.WebTextCache, nullptr);
  EXPECT_EQ(general::GetConnectionString(), "");
}

// The last write wins, whichever object made it: "second" replaces "first" for both.
TEST_F(AddressStartTest, ObjectsOnOneThreadShareTheContext) {
  address first;
  address second;
  first.Connection("first");
  second.Connection("second");
  second.TextID(4);
  EXPECT_EQ(general::GetConnectionString(), "second");
  EXPECT_EQ(CurrentPageContext().TextSetId, 4);
}

// The name becomes the test's suffix, so it must be unique and free of blanks and punctuation. The
// last two fields are the host's signal and the expected AdminMode.
struct StartCase {
  const char* name;
  const char* cookie;  // nullptr: no cookie "ADMIN"
  bool authenticated;
  bool admin_mode;
};
// Found by gtest through the namespace of StartCase; failures then show the case name instead of
// raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class OnStartPageTest : public AddressStartTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(OnStartPageTest, AdminNeedsCookieAndHostSignal) {
  const StartCase& c = GetParam();
  auto request = std::make_shared<web::Request>();
  // Keeps a missing cookie apart from an empty one, which has its own case.
  if (c.cookie) request->SetCookie("ADMIN", c.cookie);
  request->SetAuthenticatedAdministrator(c.authenticated);
  // Starting from the opposite of the expected value proves that OnStartPage writes the flag both
  // ways: "NoCookie" starts at true and must end at false.
  CurrentPageContext().AdminMode = !c.admin_mode;  // a value left by an earlier request

  address a;
  a.OnStartPage(std::make_shared<web::ScriptingContext>(request));
  EXPECT_EQ(CurrentPageContext().AdminMode, c.admin_mode);
}

// The cookie must be the word true in any letter case, with nothing trimmed: "tRUE" passes with
// the signal, while " True" and "1" fail despite it.
INSTANTIATE_TEST_SUITE_P(Cases, OnStartPageTest,
                         ::testing::Values(StartCase{"NoCookie", nullptr, false, false},
                                           StartCase{"NoCookieAuthenticated", nullptr, true, false},
                                           StartCase{"CookieOnly", "True", false, false},
                                           StartCase{"CookieAndSignal", "True", true, true},
                                           StartCase{"AnyCase", "tRUE", true, true},
                                           StartCase{"FalseCookie", "False", true, false},
                                           StartCase{"OneIsNotTrue", "1", true, false},
                                           StartCase{"Padded", " True", true, false},
                                           StartCase{"EmptyCookie", "", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressStartTest, OnStartPageWithoutRequestRaisesAndClearsTheFlag) {
  address a;
  CurrentPageContext().AdminMode = true;
  EXPECT_AUTOMATION_ERROR(a.OnStartPage(std::make_shared<web::ScriptingContext>()),
                          kErrObjectNotSet);
  // The flag was true before the failed call, so a start that raises must not leave admin mode on.
  EXPECT_FALSE(CurrentPageContext().AdminMode);
  EXPECT_THROW(a.OnStartPage(nullptr), AutomationError);
}

// The capture that the methods of address with an error handler share.
TEST_F(AddressStartTest, DebugCaptureIsArmedOnlyInDebugMode) {
  address a;
  a.LastError = "earlier";
  int32_t result = 0;
  // The writes around Raise show where execution stopped: 5 means the body ran up to the error, 6
  // would mean it went on.
  auto body = [&] {
    result = 5;
    Raise(kErrTypeMismatch);
    result = 6;
  };

  EXPECT_THROW(DebugErrorCapture(a.LastError, ErrorNumberText, body), AutomationError);
  EXPECT_EQ(a.LastError, "earlier");

  a.SysDebug(true);
  // Cleared because the uncaught run above already left 5 here.
  result = 0;
  EXPECT_TRUE(DebugErrorCapture(a.LastError, ErrorNumberText, body));
  EXPECT_EQ(result, 5);  // as it stood at the error
  EXPECT_EQ(a.LastError, "13: Type mismatch");

  // The return value tells whether an error was captured, so a body that finishes gives false.
  EXPECT_FALSE(DebugErrorCapture(a.LastError, ErrorNumberText, [&] { result = 9; }));
  EXPECT_EQ(result, 9);
  EXPECT_EQ(a.LastError, "13: Type mismatch");  // never cleared
}

TEST_F(AddressStartTest, DebugCaptureShapes) {
  address a;
  a.SysDebug(true);
  int step = 0;
  // The formatter runs after the body has failed and reads step by reference, hence "3 of 6"; a
  // copy taken beforehand would say 0.
  DebugErrorCapture(
      a.LastError,
      [&](const AutomationError& e) { return ErrorStepText(e, std::to_string(step) + " of 6"); },
      [&] {
        step = 3;
        throw AutomationError(-2147217900, "Incorrect syntax", "Database");
      });
  EXPECT_EQ(a.LastError, "Description: Incorrect syntax<br>Source: Database<br>Step: 3 of 6");
  // A new capture replaces the earlier text rather than adding to it.
  DebugErrorCapture(
      a.LastError,
      [](const AutomationError& e) { return "DisplayAddressName:- " + ErrorNumberText(e); },
      [] { Raise(kErrInvalidNull); });
  EXPECT_EQ(a.LastError, "DisplayAddressName:- 94: Invalid use of Null");
}

}  // namespace
}  // namespace mervox
