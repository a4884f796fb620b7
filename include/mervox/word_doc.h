// WordDoc (ProgID mervox170100.WordDoc): makes a word-processor document on the
// server. A page queues SQL statements whose columns name the template's
// bookmarks, optionally names a professional-development programme, and calls
// GenerateCPDDocument: the template is opened in a hidden word processor, each
// statement's first row is written into the bookmarks of its column names
// (columns whose name contains "Address" hold a location key and are written
// as address lines), the programme's statement is written at the bookmark
// "CPDStatement", the document is protected when asked, saved as a .docx and
// the word processor ends. Template and save names are the caller's paths.
// The object keeps its own connection string and uses nothing of the page
// context. One object is used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

class WordDoc : public Object {
 public:
  static constexpr int16_t kQueueSize = 11;

  WordDoc();
  ~WordDoc() override;
  std::string_view ClassName() const override { return "WordDoc"; }

  // Connection string of every database read of the object; a non-empty
  // connectionString argument replaces it for that call and all later ones.
  std::string DNSConnectionString;
  // The programme (ind_programme.ind_prog_ref) whose statement is written; 0
  // or less writes none.
  int32_t IndProgrammeRef = 0;
  // The AutoFormat number of the statement's course tables; a negative one is
  // set to 0 when the first course table is written.
  int16_t WordTableFormat = 0;
  // The number (in decimal) and description of the error that ended the last
  // failed GenerateCPDDocument; never cleared.
  std::string ErrNo;
  std::string ErrDesc;

  // Queues a statement for every later run. The 12th raises 9 and changes
  // nothing; no call empties the queue.
  void AddSqlBookMark(const std::string& sqlStatement);

  // The whole run: open the template, fill the queued statements' bookmarks,
  // write the statement of IndProgrammeRef, protect (only when protectDoc is
  // given: 0 to 3), save as saveName and end. Never raises: any error gives
  // False with ErrNo and ErrDesc set, and the document is then discarded
  // unsaved and the word processor ended. False without an error when the
  // template has no bookmark "CPDStatement" for a programme (the document is
  // still saved) or when the save failed (reported to the log sink).
  bool GenerateCPDDocument(const std::string& templateName, const std::string& saveName,
                           const std::string& connectionString = "",
                           std::optional<uint8_t> protectDoc = std::nullopt);

  // Starts a hidden word processor and adds a document from the template;
  // True. A document and word processor still open from an earlier call are
  // first discarded. A missing or unreadable template, or one that is not a
  // WordprocessingML package, raises (53, 75 or 321); so does a zip library
  // that cannot be loaded (429).
  bool SetOptions(const std::string& templateName);

  // Protects the document when protectDoc is given (a type other than 0 to 3
  // raises 5, as does no open document: 91), then saves it as saveName and
  // ends the word processor. A failed save writes "Word Error: <number>" with
  // the error's description to the log sink, still ends the word processor
  // and returns False; no open document then raises 91 after that message.
  bool ClearOptions(const std::string& saveName, std::optional<uint8_t> protectDoc = std::nullopt);

  // Writes bookValue into the bookmark named bookName (any case) and returns
  // True; the bookmark then no longer exists. False, changing nothing, when
  // there is no such bookmark. No open document raises 91.
  bool AddBookmarkField(const std::string& bookName, const std::string& bookValue);

  // The postal address of location LocationRef, its lines joined by
  // AddressDeliminator: building number, building name and first address line
  // on the first line, then each further part on a line of its own; "" when
  // there is no such location. A non-empty connectionString first replaces
  // DNSConnectionString. Database errors raise.
  Variant ReturnAddress(int32_t LocationRef, const std::string& AddressDeliminator,
                        const std::string& connectionString = "");

 private:
  struct Word;  // the word processor, its document and the last table

  void RunSqlBookmarks();
  void FillBookmarksFromSql(const std::string& sql, const std::string& connectionString);
  bool BuildCPDStatement();
  void AddCourseTable(const std::string& rows);
  // Ends the word processor without saving and drops the document.
  void Discard();

  std::array<Variant, kQueueSize> sql_bookmark_queue_;
  int16_t sql_bookmark_count_ = 0;
  std::unique_ptr<Word> word_;
};

}  // namespace mervox
