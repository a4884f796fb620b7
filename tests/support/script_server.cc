/*
 * Keeps a rule script and a log in a temporary folder, through which a test steers the scripted
 * ODBC driver and learns what it did. Add, Set and Restart change the JSON held in memory and then
 * rewrite the whole script. In the other direction, Log reads the file afresh on each call, and
 * Committed and RolledBack filter its lines by event. The connection string carries the script's
 * path, which is how a connection finds its own server.
 */
#include "support/script_server.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/odbc_drivers.h"

namespace mervox::testing {
namespace {

using json = nlohmann::json;

// What every session of the backend asks besides the test's own statements.
json BaseRules() {
  return json::parse(R"json([
    {"match": "NCHAR(233)", "no_tran": true,
     "results": [{"columns": [{"name": "probe", "type": "nvarchar"},
                              {"name": "server_name", "type": "nvarchar"},
                              {"name": "database_name", "type": "nvarchar"},
                              {"name": "login_name", "type": "nvarchar"}],
                  "rows": [["\u00e9", "{attr:Server}", "{attr:Database}", "{attr:UID}"]]}]},
    {"match": "sp_getapplock", "effects": ["applock"],
     "results": [{"columns": [{"name": "lock_status", "type": "int"},
                              {"name": "tran_count", "type": "int"}],
                  "rows": [["{applock_status}", "{trancount}"]]}]},
    {"match": "APPLOCK_MODE(", "no_tran": true,
     "results": [{"columns": [{"name": "lock_mode", "type": "nvarchar"},
                              {"name": "tran_count", "type": "int"},
                              {"name": "xact_state", "type": "int"}],
                  "rows": [["{applock_mode}", "{trancount}", "{xact_state}"]]}]}
  ])json");
}

// The texts repeat the "match" values of BaseRules and must change with them, or the backend's own
// batches would show up in Committed() and RolledBack(). A test's batch that holds one of them is
// left out too.
bool IsProbe(const std::string& sql) {
  for (const char* own : {"NCHAR(233)", "sp_getapplock", "APPLOCK_MODE("}) {
    if (sql.find(own) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> Batches(const std::vector<std::string>& log, const std::string& event) {
  std::vector<std::string> out;
  for (const std::string& line : log) {
    size_t at = line.find(" " + event + ": ");
    if (at == std::string::npos) continue;
    // Skips the event with the space before it and the colon and space after it: in "c3 committed:
    // X" the event is found at 2, and 2 + 9 + 3 = 14 is where X starts.
    std::string sql = line.substr(at + event.size() + 3);
    if (!IsProbe(sql)) out.push_back(sql);
  }
  return out;
}

}  // namespace

ScriptServer::ScriptServer() {
  UseTestOdbcDrivers();
  std::string pattern = (std::filesystem::temp_directory_path() / "mervox-script-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  dir_ = pattern;
  script_ = dir_ + "/script.json";
  top_["log"] = dir_ + "/driver.log";
  // Restart reads this number back as an int, so it has to be there from the start.
  top_["generation"] = 1;
  Write();
}

// The error_code overload reports a failed removal without throwing, which a destructor must not
// do. The log goes with the folder, so a test reads it while the server lives.
ScriptServer::~ScriptServer() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// Malformed JSON throws before rules_ changes, and the script on disk stays as it was.
void ScriptServer::Add(const std::string& rule) {
  rules_.push_back(json::parse(rule));
  Write();
}

// A string value needs its JSON quotes, as in Set("client_charset", "\"ISO-8859-1\""). The key
// "rules" has no effect here because Write replaces it, and moving "log" elsewhere would leave
// Log() reading the old path.
void ScriptServer::Set(const std::string& key, const std::string& value) {
  top_[key] = json::parse(value);
  Write();
}

void ScriptServer::Restart() {
  top_["generation"] = top_["generation"].get<int>() + 1;
  Write();
}

std::string ScriptServer::connection_string() const {
  return std::string("Driver={") + kScriptDriverName + "};Script=" + script_ +
         ";Server=" + kScriptServerName + ";Database=" + kScriptDatabase + ";UID=" + kScriptUser +
         ";PWD=" + kScriptPassword;
}

// A log file that does not exist yet reads as no lines.
std::vector<std::string> ScriptServer::Log() const {
  std::ifstream in(dir_ + "/driver.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ScriptServer::Committed() const { return Batches(Log(), "committed"); }

std::vector<std::string> ScriptServer::RolledBack() const { return Batches(Log(), "rolled back"); }

// Searches whole lines, connection prefix included, and keeps the backend's probes that
// Committed() drops.
std::vector<std::string> ScriptServer::LogLines(const std::string& text) const {
  std::vector<std::string> out;
  for (const std::string& line : Log()) {
    if (line.find(text) != std::string::npos) out.push_back(line);
  }
  return out;
}

void ScriptServer::Write() const {
  json script = top_;
  script["rules"] = rules_;
  // The first matching rule wins, so the base rules go last and a test can override them.
  for (const json& rule : BaseRules()) script["rules"].push_back(rule);
  // Written beside and renamed, so that a driver never reads half a script.
  const std::string temporary = script_ + ".new";
  // The stream is a temporary that closes at the end of this statement, so the text is completely
  // written before the rename.
  std::ofstream(temporary, std::ios::trunc) << script.dump(2);
  std::filesystem::rename(temporary, script_);
}

}  // namespace mervox::testing
