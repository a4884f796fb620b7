// Initialisation-file lines under the profile rules: what a lookup finds, and
// where a write or a removal lands in the text.
#include "platform/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mervox::platform {
namespace {

TEST(IniDocumentTest, LookupRules) {
  // The text mixes all three line ends: \n, \r\n and, after "Name=other", a lone \r. Without the
  // last, Tail would be part of Name's value.
  const IniDocument doc = IniDocument::Parse(
      "top=outside any section\n"
      "[Site]\r\n"
      "  Name  =  Kettle Harbours  \r\n"
      "Quoted=\"  kept blanks  \"\n"
      "Single='x'\n"
      "Mismatched=\"x'\n"
      "Lone=\"\n"
      "Empty=\n"
      "; Hidden=comment\n"
      "NoEquals\n"
      "Dup=first\n"
      "dup=second\n"
      "Path=a=b\n"
      "\tTabbed\t=\tv\t\n"
      "[ site ]\n"
      "Later=in the second section of the same name\n"
      "[Other]\n"
      "Name=other\r"
      "Tail=cr only\n");
  // An absent value and an empty one are different answers: "Empty=" gives "", while "NoEquals"
  // gives none.
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Case kCases[] = {
      {"SITE", "name", "Kettle Harbours"},
      {"Site", "Quoted", "  kept blanks  "},
      {"Site", "Single", "x"},
      {"Site", "Mismatched", "\"x'"},
      {"Site", "Lone", "\""},
      {"Site", "Empty", ""},
      {"Site", "Hidden", std::nullopt},
      {"Site", "; Hidden", std::nullopt},
      {"Site", "NoEquals", std::nullopt},
      {"Site", "DUP", "first"},
      {"Site", "Path", "a=b"},
      {"Site", "Tabbed", "v"},
      {" site ", " name ", "Kettle Harbours"},
      {"Site", "Later", std::nullopt},  // only the first section of a name counts
      {"Site", "top", std::nullopt},
      {"Other", "Name", "other"},
      {"Other", "Tail", "cr only"},
      {"Missing", "Name", std::nullopt},
  };
  // Blanks around a value go, but those inside a matching pair of quotes stay, and unpaired quotes
  // are kept as text. The first '=' splits the line, so Path is "a=b". Names asked for are trimmed
  // and compared without case.
  for (const Case& c : kCases) {
    EXPECT_EQ(doc.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

TEST(IniDocumentTest, WritesReplaceInPlaceOrAppendAtTheSectionEnd) {
  IniDocument doc = IniDocument::Parse(
      "; prefs\n"
      "[A]\n"
      "one = 1\n"
      "; note\n"
      "two=2\n"
      "\n"
      "\n"
      "[B]\n"
      "x=y\n");
  // The whole line is rewritten in its old place: the key takes the caller's spelling and the
  // blanks around '=' go.
  doc.Set("a", "ONE", "uno");
  // The new key goes after "two=2" and before the two blank lines, which still set [B] apart.
  doc.Set("A", "three", "3");
  // A new section goes to the end, after a blank line; in the empty document below there is
  // nothing to set it apart from, so no blank line comes first.
  doc.Set("C", "k", "v");
  EXPECT_EQ(doc.Text(),
            "; prefs\r\n[A]\r\nONE=uno\r\n; note\r\ntwo=2\r\nthree=3\r\n\r\n\r\n[B]\r\nx=y\r\n"
            "\r\n[C]\r\nk=v\r\n");
  EXPECT_EQ(doc.Get("A", "one"), "uno");

  IniDocument empty = IniDocument::Parse("");
  empty.Set("S", "k", "v");
  EXPECT_EQ(empty.Text(), "[S]\r\nk=v\r\n");
}

TEST(IniDocumentTest, RemovalsTakeEveryDuplicate) {
  IniDocument doc = IniDocument::Parse(
      "[A]\nk=1\nK=2\nkeep=yes\n[B]\nk=b\n[a]\nk=3\n; a comment of the second A\n[C]\nc=1\n");
  // Removal reaches further than Get, which reads only the first section of a name: k=1, K=2 and
  // the k=3 under [a] all go, while [B] keeps its own k.
  EXPECT_TRUE(doc.RemoveKey("A", "k"));
  EXPECT_FALSE(doc.RemoveKey("A", "k"));
  EXPECT_EQ(doc.Text(),
            "[A]\r\nkeep=yes\r\n[B]\r\nk=b\r\n[a]\r\n; a comment of the second A\r\n"
            "[C]\r\nc=1\r\n");
  // Both sections of the name go, with the comments inside them.
  EXPECT_TRUE(doc.RemoveSection("a"));
  EXPECT_FALSE(doc.RemoveSection("A"));
  EXPECT_EQ(doc.Text(), "[B]\r\nk=b\r\n[C]\r\nc=1\r\n");
}

TEST(IniDocumentTest, LineEndsAndBlankLinesSurviveAParse) {
  // \r\n counts as one end and a lone \r as another, so this is "a", three blank lines, "b" and
  // one more blank line.
  const IniDocument doc = IniDocument::Parse("a\n\n\r\n\rb\r\n\n");
  EXPECT_EQ(doc.Text(), "a\r\n\r\n\r\n\r\nb\r\n\r\n");
  EXPECT_EQ(IniDocument::Parse("no end").Text(), "no end\r\n");
}

}  // namespace
}  // namespace mervox::platform
