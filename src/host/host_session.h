// The session of `mervox host`: one JSON request in, one JSON answer out, with
// the named objects, application dictionaries and results the requests created.
// No line, however malformed, ends the session: every failure becomes an error
// answer. A session is used by one thread. See README.md "Host protocol".
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "mervox/automation/member_table.h"
#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox::host {

// Longest request line accepted (longer ones get an error answer).
inline constexpr size_t kMaxLineBytes = 64 * 1024 * 1024;

class Session {
 public:
  Session() = default;
  ~Session();  // puts the system clock back if the session fixed it
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The answer (one line of JSON, without the line break) to one request line.
  std::string HandleLine(std::string_view line);

 private:
  // What a request produced; HandleLine puts it into the answer.
  struct Outcome {
    nlohmann::ordered_json result;
    nlohmann::ordered_json byref;    // null when the request has none
    nlohmann::ordered_json started;  // create: whether OnStartPage ran
    nlohmann::ordered_json trace;    // the statements sent, when the request asked
  };

  void Handle(const nlohmann::json& request, Outcome& out);
  void Create(const nlohmann::json& request, Outcome& out);
  void MakeDict(const nlohmann::json& request, Outcome& out);
  void Invoke(const nlohmann::json& request, automation::InvokeKind kind, Outcome& out);
  void Release(const nlohmann::json& request, Outcome& out);
  void FixClock(const nlohmann::json& request, Outcome& out);

  ObjectPtr Lookup(const std::string& name) const;
  // Keeps object under name (replacing the object of that name).
  void Bind(const std::string& name, const ObjectPtr& object);
  // The name object is kept under, giving it "$1", "$2", ... when it has none.
  std::string NameOf(const ObjectPtr& object);
  nlohmann::ordered_json ToJson(const Variant& value);
  Variant FromJson(const nlohmann::json& value) const;

  // The named objects both ways; an object has at most one name.
  std::map<std::string, ObjectPtr> objects_;
  std::unordered_map<const Object*, std::string> names_;
  int next_result_ = 1;  // object results are named "$1", "$2", ...
  bool clock_fixed_ = false;
};

// Reads request lines from in until it ends, writing one answer line each to out
// (a line longer than max_line_bytes gets an error answer), and calling
// after_each (when given) after each answer. Returns 0, or 1 when out could
// not be written.
int RunHost(std::istream& in, std::ostream& out, size_t max_line_bytes = kMaxLineBytes,
            const std::function<void()>& after_each = nullptr);

}  // namespace mervox::host
