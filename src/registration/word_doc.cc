// Type library: the class WordDoc, its members in interface order. protectDoc
// is a variant here so that leaving it out can be told from a given 0: Empty
// means "not given"; any other value is taken as a Byte (0 to 255, else 6).
#include "mervox/word_doc.h"

#include <optional>

#include "mervox/automation/registry.h"

using mervox::Variant;
using mervox::WordDoc;

namespace {

std::optional<uint8_t> ProtectionArgument(const Variant& protectDoc) {
  if (protectDoc.IsEmpty()) return std::nullopt;
  int16_t type = mervox::CInt(protectDoc);
  if (type < 0 || type > 255) mervox::Raise(mervox::kErrOverflow);
  return static_cast<uint8_t>(type);
}

}  // namespace

MERVOX_REGISTER_CLASS(WordDoc) {
  cls.Factory([] { return std::make_shared<WordDoc>(); });
  cls.Property("DNSConnectionString", &WordDoc::DNSConnectionString);
  cls.Property("IndProgrammeRef", &WordDoc::IndProgrammeRef);
  cls.Property("WordTableFormat", &WordDoc::WordTableFormat);
  cls.Property("ErrNo", &WordDoc::ErrNo);
  cls.Property("ErrDesc", &WordDoc::ErrDesc);
  cls.Method("AddSqlBookMark", &WordDoc::AddSqlBookMark, {Arg("sqlStatement")});
  cls.Method("GenerateCPDDocument",
             [](WordDoc& doc, const std::string& templateName, const std::string& saveName,
                const std::string& connectionString, const Variant& protectDoc) {
               return doc.GenerateCPDDocument(templateName, saveName, connectionString,
                                              ProtectionArgument(protectDoc));
             },
             {Arg("templateName"), Arg("saveName"), Arg("connectionString").Optional(),
              Arg("protectDoc").Optional()});
  cls.Method("SetOptions", &WordDoc::SetOptions, {Arg("templateName")});
  cls.Method("ClearOptions",
             [](WordDoc& doc, const std::string& saveName, const Variant& protectDoc) {
               return doc.ClearOptions(saveName, ProtectionArgument(protectDoc));
             },
             {Arg("saveName"), Arg("protectDoc").Optional()});
  cls.Method("AddBookmarkField", &WordDoc::AddBookmarkField, {Arg("bookName"), Arg("bookValue")});
  cls.Method("ReturnAddress", &WordDoc::ReturnAddress,
             {Arg("LocationRef"), Arg("AddressDeliminator"), Arg("connectionString").Optional()});
}
