// Creating embedded databases from the built-in schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mervox/db/connection.h"
#include "support/db_fixture.h"

namespace mervox::db {
namespace {

namespace fs = std::filesystem;
using mervox::testing::TempDatabase;

size_t FilesIn(const std::string& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(EmbeddedDatabase, RefusesAnExistingFileAndLeavesItAlone) {
  TempDatabase scratch;
  std::string path = scratch.dir() + "/existing.db";
  std::ofstream(path) << "keep me";
  EXPECT_THROW(CreateEmbeddedDatabase(path), DbError);
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "keep me");
  EXPECT_THROW(CreateEmbeddedDatabase(scratch.path()), DbError);  // a database too
  EXPECT_THROW(CreateEmbeddedDatabase(scratch.dir()), DbError);   // and a folder
  EXPECT_EQ(FilesIn(scratch.dir()), 2u);  // test.db and existing.db, no temporary left
}

TEST(EmbeddedDatabase, CreatesWithOrWithoutDemoData) {
  TempDatabase scratch;
  std::string plain = scratch.dir() + "/plain.db";
  std::string demo = scratch.dir() + "/demo.db";
  CreateEmbeddedDatabase(plain, /*with_demo_data=*/false);
  CreateEmbeddedDatabase(demo);
  EXPECT_EQ(FilesIn(scratch.dir()), 3u);

  Connection c;
  c.Open(EmbeddedConnectionString(plain));
  EXPECT_EQ(c.Execute("SELECT count(*) FROM individual").Field(0), Variant(int32_t{0}));
  EXPECT_TRUE(c.Execute("SELECT count(*) FROM mervox_procedure").Field(0).AsLong() > 0);
  c.Open(EmbeddedConnectionString(demo));
  EXPECT_EQ(c.Execute("SELECT lookup_full_desc FROM lookup l, lookup_type t WHERE "
                      "l.lookup_type_ref = t.lookup_type_ref AND t.lookup_type_code = 'CTRY' "
                      "AND l.lookup_code = 'UK'")
                .Field(0),
            Variant("United Kingdom"));
}

TEST(EmbeddedDatabase, MissingFolderCreatesNothing) {
  TempDatabase scratch;
  std::string path = scratch.dir() + "/no/such/folder/x.db";
  EXPECT_THROW(CreateEmbeddedDatabase(path), DbError);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_THROW(CreateEmbeddedDatabase(""), DbError);
}

}  // namespace
}  // namespace mervox::db
