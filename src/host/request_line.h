// Reading one request line of the host protocol. Besides the JSON value, it
// keeps what an answer must repeat or name even when the line is no valid
// request: the top-level "id" (when the line got as far as an "id" with a
// plain value) and, for a number beyond the range of a Double (1e400), the
// field that holds it. No state; any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mervox::host {

struct RequestLine {
  nlohmann::json request;            // the value the line holds (when error is "")
  std::optional<nlohmann::json> id;  // the top-level "id", when one was read
  std::string error;                 // why the line is no JSON value, "" when it is
};

// Reads text (valid UTF-8) as one JSON value. A syntax error gives "bad JSON: "
// and the parser's message; a number out of range gives `field "args[1]": the
// number 1e400 cannot be represented` (the first such field, by its path).
RequestLine ReadRequestLine(std::string_view text);

// Finds the top-level "id" of a line fed to it piece by piece, keeping only the
// id's own text: for a line too long to be read as a request. It gives what
// ReadRequestLine would give as id when the line's other values do not matter:
// the last plain value of "id" in the top-level object, none after a structured
// one. An id longer than kMaxIdBytes is not read.
class RequestIdScanner {
 public:
  static constexpr size_t kMaxIdBytes = 4096;

  void Feed(std::string_view bytes);
  // The id read so far; nullopt when there is none (yet).
  const std::optional<nlohmann::json>& id() const { return id_; }

 private:
  void Byte(char c);
  void EndKey();
  void EndId();

  enum class Where {
    kStart,   // before the top-level object
    kTop,     // between the top-level object's keys and values
    kKey,     // in a top-level key
    kString,  // in a top-level value string that is no id
    kNested,  // inside an array or object below the top level
    kIdText,  // in the text of an id
    kIdWord,  // in a number, true, false or null given as id
    kDone,    // after the top-level object, or the line is no object
  };
  Where where_ = Where::kStart;
  int depth_ = 0;  // kNested: how deep
  bool nested_string_ = false;
  bool escape_ = false;      // the last byte of a string was an unpaired backslash
  bool next_is_key_ = true;  // at the top level: the next string is a key
  bool key_is_id_ = false;   // the value being read belongs to "id"
  std::string text_;         // the key or id being read
  std::optional<nlohmann::json> id_;
};

}  // namespace mervox::host
