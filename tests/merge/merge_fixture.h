// MergeTest: the site fixture on the demo database (its mail-merge rows are
// keys 2000-2999: members 2001-2003, e-mail rows 2001-2004, merge groups 2001
// and 2002) with a MailMerge object to work with.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "mervox/mail_merge.h"
#include "support/site_fixture.h"

namespace mervox::merge_test {

class MergeTest : public testing::DemoSiteTest {
 protected:
  // How many statements sent since StartTap contain part.
  static int SentWith(const std::string& part) {
    int n = 0;
    for (const std::string& sql : Sent()) n += sql.find(part) != std::string::npos;
    return n;
  }

  MailMerge merge_;
};

}  // namespace mervox::merge_test
