/*
 * Resets the page context around each test and points it at the test's database.
 */
#include "support/page_fixture.h"

#include "mervox/general.h"

namespace mervox::testing {

void PageFixture::SetUp() {
  ResetPageContext();
  CurrentPageContext().ConnectionString = db_.connection_string();
}

void PageFixture::TearDown() { ResetPageContext(); }

}  // namespace mervox::testing
