// WordDoc: the run, opening and closing the document, the queued bookmark
// statements and the address lines.
#include "mervox/word_doc.h"

#include <exception>
#include <new>
#include <string>

#include "merge/word_doc_internal.h"
#include "mervox/db/connection.h"
#include "mervox/env.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// Produces one document from a template: GenerateCPDDocument opens a hidden word processor, fills
// bookmarks from the queued statements, adds the programme statement when IndProgrammeRef is
// positive, then saves and quits. The open application and document live in word_, which is set by
// SetOptions and dropped by ClearOptions or Discard. Queries run on DNSConnectionString, and a
// non-empty connection argument replaces it for later calls too. Bookmarks are matched by column
// name, and columns holding a location key go through ReturnAddress.
constexpr char kAddressLine[] = "\r\n";
constexpr int32_t kInternalError = 51;  // the platform's "Internal error"

}  // namespace

WordDoc::WordDoc() = default;
WordDoc::~WordDoc() { Discard(); }

// Does nothing when no document is open, so SetOptions, a failed run and the destructor can all
// call it. HasQuit keeps an application that has already ended from being told to quit again.
void WordDoc::Discard() {
  if (!word_) return;
  if (word_->application && !word_->application->HasQuit()) word_->application->Quit();
  word_.reset();
}

void WordDoc::AddSqlBookMark(const std::string& sqlStatement) {
  if (sql_bookmark_count_ >= kQueueSize) Raise(kErrOutOfRange);
  // The count is also the next free slot, so a full queue has to raise before this store.
  sql_bookmark_queue_[sql_bookmark_count_] = Variant(sqlStatement);
  ++sql_bookmark_count_;
}

// False comes about in two ways: a missing statement bookmark or a failed save lets the run finish
// and sets no ErrNo here, while an error that reaches the handlers fills ErrNo and ErrDesc.
bool WordDoc::GenerateCPDDocument(const std::string& templateName, const std::string& saveName,
                                  const std::string& connectionString,
                                  std::optional<uint8_t> protectDoc) {
  bool result = true;
  try {
    if (!connectionString.empty()) DNSConnectionString = connectionString;
    if (!SetOptions(templateName)) result = false;
    if (sql_bookmark_count_ > 0) RunSqlBookmarks();
    if (IndProgrammeRef > 0 && !BuildCPDStatement()) result = false;
    if (!ClearOptions(saveName, protectDoc)) result = false;
    return result;
  } catch (const AutomationError& error) {
    ErrNo = std::to_string(error.number());
    ErrDesc = error.description();
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, a base of bad_alloc that would
    // otherwise report it as an internal error.
    ErrNo = "7";
    ErrDesc = "Out of memory";
  } catch (const std::exception& error) {
    // Never raised on purpose; the run answers for any failure all the same.
    ErrNo = std::to_string(kInternalError);
    ErrDesc = std::string("Internal error: ") + error.what();
  } catch (...) {
    ErrNo = std::to_string(kInternalError);
    ErrDesc = "Internal error";
  }
  // Nothing of a failed run stays open or reaches the disk.
  Discard();
  return false;
}

bool WordDoc::SetOptions(const std::string& templateName) {
  Discard();
  // Built in a local first: if the template cannot be opened, word_ stays null and the other
  // methods see no half-open state.
  auto word = std::make_unique<Word>();
  word->application = std::make_unique<docs::Application>();
  word->application->SetVisible(false);
  word->document = &word->application->AddDocument(templateName);
  word_ = std::move(word);
  return true;
}

bool WordDoc::ClearOptions(const std::string& saveName, std::optional<uint8_t> protectDoc) {
  // Protection comes before the save so that the file carries it. It stands outside the try, so a
  // failure here goes to the caller and nothing is saved.
  if (protectDoc) {
    if (!word_ || !word_->document) Raise(kErrObjectNotSet);
    word_->document->Protect(*protectDoc);
  }
  bool result = true;
  try {
    if (!word_ || !word_->document) Raise(kErrObjectNotSet);
    word_->document->SaveAs(saveName);
    word_->application->Quit();
    word_.reset();
  } catch (const AutomationError& error) {
    result = false;
    Log("Word Error: " + std::to_string(error.number()), error.description());
    // The word processor ends all the same; a failure here reaches the caller.
    if (!word_ || !word_->application) Raise(kErrObjectNotSet);
    word_->application->Quit();
    word_.reset();
  }
  return result;
}

bool WordDoc::AddBookmarkField(const std::string& bookName, const std::string& bookValue) {
  if (!word_ || !word_->document) Raise(kErrObjectNotSet);
  if (!word_->document->BookmarkExists(bookName)) return false;
  word_->document->Bookmark(bookName).Range().SetText(bookValue);
  return true;
}

void WordDoc::RunSqlBookmarks() {
  for (int16_t i = 0; i < sql_bookmark_count_; ++i) {
    FillBookmarksFromSql(CStr(sql_bookmark_queue_[i]), "");
  }
}

void WordDoc::FillBookmarksFromSql(const std::string& sql, const std::string& connectionString) {
  if (!connectionString.empty()) DNSConnectionString = connectionString;
  db::Connection connection;
  connection.Open(DNSConnectionString);
  db::Recordset rows = connection.Execute(sql);
  // Only the first row is used; with no row the bookmarks keep the template's text.
  if (!rows.Eof()) {
    for (int i = 0; i < rows.FieldCount(); ++i) {
      const std::string& name = rows.FieldName(i);
      const Variant& value = rows.Field(i);
      // The test is case-sensitive: "EmailAddress" holds a location key too.
      if (name.find("Address") != std::string::npos) {
        std::string lines;
        if (!value.IsNull()) {
          int32_t location = CLng(Variant(text::Trim(CStr(value))));
          lines = CStr(ReturnAddress(location, kAddressLine, ""));
        }
        AddBookmarkField(name, lines);
      } else {
        AddBookmarkField(name, value.IsNull() ? std::string() : text::Trim(CStr(value)));
      }
    }
  }
  rows.Close();
  connection.Close();
}

// Number, name and address1 share the first line, and each later part gets its own. With "\r\n" as
// delimiter, number 12, name Rose House, address1 High Street and town Leeds give "12 Rose House
// High Street", a line break and "Leeds". An unknown location gives "".
Variant WordDoc::ReturnAddress(int32_t LocationRef, const std::string& AddressDeliminator,
                               const std::string& connectionString) {
  if (!connectionString.empty()) DNSConnectionString = connectionString;
  db::Connection connection;
  connection.Open(DNSConnectionString);
  db::Recordset rows = connection.Execute(
      "SELECT display_name, building_number, building_name, address1, address2, address3, town, "
      "county, postcode, country FROM location l WHERE l.location_ref = " +
      std::to_string(LocationRef));
  std::string address;
  if (!rows.Eof()) {
    auto part = [&](const char* column) {
      const Variant& value = rows.Field(column);
      return value.IsNull() ? std::string() : text::LTrim(CStr(value));
    };
    if (std::string number = part("building_number"); !number.empty()) address = number;
    // Without a number this leaves a leading blank, which the LTrim further down removes.
    if (std::string name = part("building_name"); !name.empty()) address += " " + name;
    if (std::string line1 = part("address1"); !line1.empty()) {
      address += " " + line1 + AddressDeliminator;
    } else if (!address.empty()) {
      address += AddressDeliminator;  // the number and name end their own line
    }
    for (const char* column : {"address2", "address3", "town", "county", "postcode", "country"}) {
      if (std::string value = part(column); !value.empty()) address += value + AddressDeliminator;
    }
    address = text::LTrim(address);
    // Parts are written with a delimiter after them, so the one left at the end is cut off; an
    // empty delimiter has nothing to cut.
    if (!AddressDeliminator.empty() && address.size() >= AddressDeliminator.size() &&
        address.compare(address.size() - AddressDeliminator.size(), std::string::npos,
                        AddressDeliminator) == 0) {
      address.erase(address.size() - AddressDeliminator.size());
    }
  }
  rows.Close();
  connection.Close();
  return Variant(address);
}

}  // namespace mervox
