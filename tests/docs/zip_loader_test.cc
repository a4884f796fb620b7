// libzip is loaded at the first document use: a library or function that
// cannot be loaded is an error of every document use, never a crash, and the
// first uses from many threads at once load it once.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "docs/docs_test_support.h"
#include "docs/package.h"
#include "docs/zip_api.h"
#include "mervox/word_doc.h"
#include "support/child_run.h"
#include "support/host_process.h"

namespace mervox::docs {
namespace {

using testing::P;

class ZipLoaderTest : public DocsTest {};

// Each case runs in a child process of its own, whose loader is pointed at a
// library that cannot serve: every use raises, the second as the first.
TEST_F(ZipLoaderTest, ALibraryThatCannotBeLoadedFailsEveryDocumentUse) {
  testing::WriteDocx(Path("template.docx"), P("x"));
  const std::string prefix =
      "raised 429: The zip library cannot be loaded, so no document can be opened or saved: ";
  struct Case {
    std::string library;
    std::string cause;
  } cases[] = {
      {"libmervox-no-such-zip.so.9",
       "libmervox-no-such-zip.so.9: cannot open shared object file: No such file or directory"},
      {Path("missing/libzip.so.4"),
       Path("missing/libzip.so.4") + ": cannot open shared object file: No such file or directory"},
      // A library that loads but is not libzip.
      {"libc.so.6", "libc.so.6 has no function zip_close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    std::optional<std::string> said = testing::RunInChild([&] {
      UseZipLibraryForTesting(c.library);
      std::string answers;
      auto answer = [&](auto&& use) {
        try {
          use();
          answers += "done\n";
        } catch (const AutomationError& error) {
          answers += "raised " + std::to_string(error.number()) + ": " + error.description() + "\n";
        }
      };
      answer([&] { Document::FromTemplate(Path("template.docx")); });
      answer([&] { Document::FromTemplate(Path("template.docx")); });
      answer([&] {
        Package package;
        package.Set("a.txt", "a");
        package.Write(Path("out.zip"));
      });
      return answers;
    });
    ASSERT_TRUE(said) << "the child crashed";
    const std::string raised = prefix + c.cause + "\n";
    EXPECT_EQ(*said, raised + raised + raised);
    EXPECT_FALSE(std::filesystem::exists(Path("out.zip")));
  }
}

// What a page sees: GenerateCPDDocument answers False with the error in ErrNo
// and ErrDesc, saves nothing and raises nothing; SetOptions raises it.
TEST_F(ZipLoaderTest, WordDocAnswersFalseOrRaisesWhenTheLibraryIsMissing) {
  testing::DocxOptions as_template;
  as_template.as_template = true;
  testing::WriteDocx(Path("template.dotx"), P("x"), as_template);
  const std::string description =
      "The zip library cannot be loaded, so no document can be opened or saved: "
      "libmervox-no-such-zip.so.9: cannot open shared object file: No such file or directory";
  std::optional<std::string> said = testing::RunInChild([&] {
    UseZipLibraryForTesting("libmervox-no-such-zip.so.9");
    WordDoc doc;
    bool answer = doc.GenerateCPDDocument(Path("template.dotx"), Path("out.docx"));
    return std::string(answer ? "True" : "False") + " " + doc.ErrNo + " " + doc.ErrDesc;
  });
  ASSERT_TRUE(said) << "the child crashed";
  EXPECT_EQ(*said, "False 429 " + description);
  EXPECT_FALSE(std::filesystem::exists(Path("out.docx")));

  said = testing::RunInChild([&] {
    UseZipLibraryForTesting("libmervox-no-such-zip.so.9");
    WordDoc doc;
    return std::string(doc.SetOptions(Path("template.dotx")) ? "True" : "False");
  });
  ASSERT_TRUE(said) << "the child crashed";
  EXPECT_EQ(*said, "raised 429: " + description);
}

// In a child of its own, the loader starts afresh and eight threads make their
// first document use at once: each opens and saves its own document (the
// thread sanitizer build sees any unguarded load).
TEST_F(ZipLoaderTest, FirstUsesFromManyThreadsLoadTheLibraryOnce) {
  constexpr int kThreads = 8;
  for (int i = 0; i < kThreads; ++i) {
    testing::WriteDocx(Path("in" + std::to_string(i) + ".docx"), P("text " + std::to_string(i)));
  }
  std::optional<std::string> said = testing::RunInChild([&] {
    // libzip converts entry times with mktime, and glibc sets up the time zone
    // afresh at each call while TZ is unset, under a lock of its own that the
    // thread sanitizer cannot see; a TZ that is set is read once, here.
    setenv("TZ", "UTC", 1);
    tzset();
    UseZipLibraryForTesting(MERVOX_LIBZIP_SONAME);
    std::vector<std::string> answers(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        try {
          const std::string name = std::to_string(i) + ".docx";
          Document::FromTemplate(Path("in" + name))->SaveAs(Path("out" + name));
          answers[i] = Shape(*Document::FromTemplate(Path("out" + name)));
        } catch (const AutomationError& error) {
          answers[i] = "raised " + std::to_string(error.number()) + ": " + error.description();
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    std::string all;
    for (const std::string& answer : answers) all += answer + "\n";
    return all;
  });
  ASSERT_TRUE(said) << "the child crashed";
  std::string expected;
  for (int i = 0; i < kThreads; ++i) expected += "\"text " + std::to_string(i) + "\"\n";
  EXPECT_EQ(*said, expected);
}

// What the host's start loads: the loader's list of libraries (what ldd
// shows) has no libzip.
TEST(ZipLoaderStartTest, TheHostStartsWithoutLibzip) {
  FILE* out = popen("LD_TRACE_LOADED_OBJECTS=1 '" MERVOX_HOST_EXE "'", "r");
  ASSERT_NE(out, nullptr);
  std::string loaded;
  char chunk[4096];
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, out)) > 0;) loaded.append(chunk, got);
  ASSERT_EQ(pclose(out), 0) << loaded;
  EXPECT_NE(loaded.find("libmervox.so"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("libzip"), std::string::npos) << loaded;
}

// What a whole run of the host loads (the dynamic loader's own account on
// standard error, which also names what is loaded later): libzip only for a
// call that opens a document, and that call still answers.
TEST_F(ZipLoaderTest, TheHostLoadsLibzipOnlyForADocument) {
  testing::DocxOptions as_template;
  as_template.as_template = true;
  testing::WriteDocx(Path("template.dotx"), P("x"), as_template);
  struct Case {
    std::vector<std::string> call;
    std::string printed;
    bool loads_libzip;
  } cases[] = {
      {{"ReportStatusEnum.rsRepStatusUnknown"}, "99\n", false},
      {{"Helper.returnSQLFriendlyString", "O'Neil"}, "O''Neil\n", false},
      {{"WordDoc.SetOptions", Path("template.dotx")}, "True\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call[0]);
    std::vector<std::string> args = {"LD_DEBUG=files", MERVOX_HOST_EXE, "call"};
    args.insert(args.end(), c.call.begin(), c.call.end());
    host_test::RunResult run = host_test::RunProgram("/usr/bin/env", args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.printed);
    EXPECT_NE(run.err.find("file=libmervox.so"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("file=libzip") != std::string::npos, c.loads_libzip) << run.err;
  }
}

}  // namespace
}  // namespace mervox::docs
