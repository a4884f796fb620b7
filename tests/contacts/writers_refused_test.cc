// Every writer of the address class is one unit of work: whichever of its row
// writes the database refuses, nothing of the call stays, and the call raises
// or answers its failure value, with the debug switch on as without it, and
// also when the refusal ends the transaction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "mervox/address.h"
#include "support/site_fixture.h"
#include "support/write_refusal.h"

namespace mervox::testing {
namespace {

// One entry of the table below: a call that writes rows, and how its failure is recognised. Adding
// an entry puts another writer under the same checks.
struct Writer {
  // Becomes part of the test name, so it must be unique in the table and hold only letters, digits
  // and underscores.
  const char* name;
  // Runs the writer on a fresh address object; returns its answer as text.
  std::function<std::string(address&)> run;
  const char* failure;  // the answer when the writer did not stand; null: it raises
};

// Found by GoogleTest through the argument's namespace. Without it a failing parameter would be
// printed as the raw bytes of the struct.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

// The owner's key is an individual, an organisation or a contact, depending on the insert it is
// passed to. LocationRef and LinkRef keep their defaults, since no row exists yet.
LocationArgs NewAddress(int32_t owner) {
  return LocationArgs{.OwnerRef = owner,
                      .Address1 = "1 New Street",
                      .Town = "Dover",
                      .CountryRef = 44,
                      .AddressType = 3,
                      .Main = "Y",
                      .IsInvoiceAddress = true};
}

// The counterpart for updates: the rows are named by location and link, and no owner is given. The
// contact update passes location 0 and relies on its link 99.
LocationArgs ChangedAddress(int32_t location, int32_t link) {
  return LocationArgs{.LocationRef = location,
                      .LinkRef = link,
                      .Address1 = "1 New Street",
                      .Town = "Dover",
                      .Main = "Y",
                      .IsInvoiceAddress = true};
}

// The link and the action select the path of AmmendLocation that is tested: 0 and 0 for a new
// address, 77 and 2 for a replacement, 77 and 1 for a change in place.
SaveForm PostedAddress(int32_t link, int32_t action) {
  return SaveForm{.EntityType = "INDIVIDUAL",
                  .SysRef = 12,
                  .EntLocRef = link,
                  .Address1 = "1 New Street",
                  .Town = "Dover",
                  .Main = "Y",
                  .Type = 3,
                  .InvoiceAddress = true,
                  .LinkToOrgRef = 7,
                  .OverrideAction = action};
}

// Turns a numeric answer into text, so that writers answering a key, a flag or a string can all be
// compared with Writer::failure.
std::string Text(int32_t v) { return std::to_string(v); }

// Each of the 19 entries runs four times, with debug on and off and with both kinds of refusal.
// The keys passed refer to rows of the demo site, so a change to that data may need a change here.
const Writer kWriters[] = {
    {"InsertIndividualAddress",
     [](address& a) {
       LocationArgs x = NewAddress(15);
       return Text(a.InsertIndividualAddress(x));
     },
     "0"},
    {"InsertOrganisationAddress",
     [](address& a) {
       LocationArgs x = NewAddress(7);
       return Text(a.InsertOrganisationAddress(x));
     },
     "0"},
    {"InsertContactAddress",
     [](address& a) {
       LocationArgs x = NewAddress(31);
       return Text(a.InsertContactAddress(x));
     },
     "0"},
    {"CreateIndividualLinkAddress",
     [](address& a) {
       std::string main = "Y";
       bool invoice = true;
       return Text(a.CreateIndividualLinkAddress(15, 46, 3, main, 1, invoice, "Second"));
     },
     "0"},
    {"CreateOrganisationLinkAddress",
     [](address& a) {
       std::string main = "Y";
       bool invoice = true;
       return Text(a.CreateOrganisationLinkAddress(7, 46, 3, main, 1, invoice, "Second"));
     },
     "0"},
    {"CreateContactLinkAddress",
     [](address& a) {
       std::string main = "Y";
       return Text(a.CreateContactLinkAddress(31, 45, 3, main, 1, "Second"));
     },
     "0"},
    {"UpdateIndividualAddress",
     [](address& a) {
       LocationArgs x = ChangedAddress(45, 77);
       return Text(a.UpdateIndividualAddress(x));
     },
     "0"},
    {"UpdateOrganisationAddress",
     [](address& a) {
       LocationArgs x = ChangedAddress(47, 88);
       return Text(a.UpdateOrganisationAddress(x));
     },
     "0"},
    {"UpdateContactAddress",
     [](address& a) {
       LocationArgs x = ChangedAddress(0, 99);
       return Text(a.UpdateContactAddress(x));
     },
     "0"},
    {"ChangeLocationOwner",
     [](address& a) { return std::string(a.ChangeLocationOwner(48, 78, "I") ? "True" : "False"); },
     "False"},
    {"InvalidateLocation",
     [](address& a) {
       // The call answers nothing, so "done" is reached only when it did not raise. The null
       // failure below says that a refusal must raise.
       a.InvalidateLocation(77, 88, 99);
       return std::string("done");
     },
     nullptr},
    {"AddIndividual",
     [](address& a) {
       AddIndividualArgs x;
       x.Title = "Mr";
       x.Forenames = "Tom";
       x.Surname = "Hale";
       return Text(a.AddIndividual(x));
     },
     "0"},
    {"AddContact",
     [](address& a) {
       AddContactArgs x;
       x.organisationRef = 7;
       x.individualRef = 15;
       x.JobTitle = "Buyer";
       x.MainContact = "Y";
       x.MainOrganisation = "Y";
       return Text(a.AddContact(x));
     },
     "0"},
    {"AddOrganisation", [](address& a) { return Text(a.AddOrganisation("Hale Ltd")); }, "0"},
    {"InsertTelephoneNumber",
     [](address& a) {
       // Main "Y" makes the call write more than once: the owner's other numbers lose their flag
       // before the new row is inserted. A refusal of the insert must bring those flags back. The
       // failure is "False" because this writer answers text, not a number.
       return a.InsertTelephoneNumber(20, 12, 0, "01632", std::string("960999"), "", "Y");
     },
     "False"},
    {"UpdateTelephoneNumber",
     [](address& a) {
       // Like the insert, this resets the main flag before it writes its own row, but it has no
       // answer to report a refusal with, so it has to raise.
       a.UpdateTelephoneNumber(904, 20, 15, 0, "01632", "960888", "", "Y");
       return std::string("done");
     },
     nullptr},
    {"AmmendLocationNew",
     [](address& a) {
       SaveForm f = PostedAddress(0, 0);
       return Text(a.AmmendLocation(f));
     },
     "0"},
    {"AmmendLocationReplace",
     [](address& a) {
       SaveForm f = PostedAddress(77, 2);
       return Text(a.AmmendLocation(f));
     },
     "0"},
    {"AmmendLocationInPlace",
     [](address& a) {
       SaveForm f = PostedAddress(77, 1);
       return Text(a.AmmendLocation(f));
     },
     "0"},
};

// The tuple holds the writer, the debug switch and whether the refusal also ends the transaction,
// in the order in which Combine supplies them below.
class WriterRefusedTest : public DemoSiteTest,
                          public ::testing::WithParamInterface<std::tuple<Writer, bool, bool>> {};

TEST_P(WriterRefusedTest, ARefusedWriteAnywhereLeavesNothingBehind) {
  const auto& [w, debug, end_transaction] = GetParam();
  SetSetting("globalLocationUpdate_3", "1");
  // The values are captured under new names because C++17 does not let a lambda capture structured
  // bindings directly. Each run builds its own address object, so no state of a refused run
  // reaches the next one.
  ExpectRefusalsLeaveNothing(db_, end_transaction, w.failure, [&w = w, debug = debug] {
    address a;
    a.SysDebug(debug);
    return w.run(a);
  });
}

// Every writer meets every pair of switches, 19 x 2 x 2 = 76 tests.
INSTANTIATE_TEST_SUITE_P(Writers, WriterRefusedTest,
                         ::testing::Combine(::testing::ValuesIn(kWriters), ::testing::Bool(),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           // The suffixes keep the four variants of a writer apart, from plain
                           // "AddContact" to "AddContact_Debug_EngineEndsTransaction". GoogleTest
                           // rejects duplicate names.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Debug" : "") +
                                  (std::get<2>(info.param) ? "_EngineEndsTransaction" : "");
                         });

}  // namespace
}  // namespace mervox::testing
