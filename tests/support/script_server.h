// ScriptServer: a SQL Server played by the tests' own ODBC driver
// (script_driver/server.h describes the script), for the T-SQL branch of the
// ODBC backend. No real server runs in the tests: this one answers every batch
// from rules, and logs what each connection ran and how its transactions
// ended. It starts with the rules every session needs (the backend's check of
// text at the open, the unit of work's lock and its check before commit);
// rules a test adds are tried first.
//
//   ScriptServer server;
//   server.Add(R"({"match": "INSERT INTO location", "effects": ["lock:location"]})");
//   general::ExecuteSql("INSERT INTO location (town) VALUES ('A')", server.connection_string());
//   EXPECT_EQ(server.Committed(), (std::vector<std::string>{"INSERT INTO location ..."}));
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mervox::testing {

class ScriptServer {
 public:
  ScriptServer();
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  // A rule (JSON text) tried after the rules added before it and before the
  // base rules.
  void Add(const std::string& rule);
  // Sets a top-level key of the script to a JSON value ("client_charset", ...).
  void Set(const std::string& key, const std::string& value);
  // The server restarts: every connection opened before reports a lost link.
  void Restart();

  // Reaches the server with a user, password, server and database of its own.
  std::string connection_string() const;
  const std::string& script_path() const { return script_; }
  const std::string& dir() const { return dir_; }

  // The log, one event per line ("c2 exec: SELECT 1"); and the batches that
  // committed, in order, without the backend's own probes.
  std::vector<std::string> Log() const;
  std::vector<std::string> Committed() const;
  std::vector<std::string> RolledBack() const;
  // Lines of the log that hold text.
  std::vector<std::string> LogLines(const std::string& text) const;

 private:
  void Write() const;

  std::string dir_;
  std::string script_;
  nlohmann::json rules_ = nlohmann::json::array();
  nlohmann::json top_ = nlohmann::json::object();
};

// The base rules' answers: a server name, database and login of its own.
inline constexpr char kScriptServerName[] = "db01.example.org";
inline constexpr char kScriptDatabase[] = "sitedb";
inline constexpr char kScriptUser[] = "webuser";
inline constexpr char kScriptPassword[] = "hunter2";

}  // namespace mervox::testing
