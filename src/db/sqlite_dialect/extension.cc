#include "db/sqlite_dialect/extension.h"

// The routine table only; the calls go to the engine directly (checked below).
#define SQLITE_CORE 1
#include <sqlite3ext.h>

#include <memory>

#include "platform/loaded_library.h"

namespace mervox::db::sqlite {
namespace {

// The hooks installed during the current connect on this thread.
thread_local SessionHooks* loaded_hooks = nullptr;

// Frees the hooks with the connection: the destructor of a function of theirs.
void FreeHooks(void* hooks) {
  auto* h = static_cast<SessionHooks*>(hooks);
  if (loaded_hooks == h) loaded_hooks = nullptr;
  delete h;
}

// A function whose only task is to own the hooks; answers Null.
void Owner(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

int Refuse(char** error, const sqlite3_api_routines* api, const char* why) {
  if (error && api && api->mprintf) *error = api->mprintf("%s", why);
  return SQLITE_ERROR;
}

}  // namespace

int LoadExtension(sqlite3* db, char** error, const sqlite3_api_routines* api) {
  // The hooks call this library's engine with the connection's handle, which
  // holds only when the driver uses the same shared engine.
  if (!api || api->create_function_v2 != &sqlite3_create_function_v2 ||
      api->libversion_number() != sqlite3_libversion_number()) {
    return Refuse(error, api,
                  "mervox_sqlite: the ODBC driver runs an SQLite engine of its own; the functions "
                  "of ours need the shared engine (libsqlite3) that the driver and the library "
                  "both load");
  }
  auto hooks = std::make_unique<SessionHooks>();
  int rc = hooks->Install(db);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(db, "mervox_session_hooks", 0, SQLITE_UTF8, hooks.get(), Owner,
                                    nullptr, nullptr, FreeHooks);
  }
  if (rc != SQLITE_OK) {
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return Refuse(error, api, "mervox_sqlite: the functions of ours could not be registered");
  }
  loaded_hooks = hooks.release();  // owned by the connection from here
  return SQLITE_OK;
}

SessionHooks* TakeLoadedHooks() {
  SessionHooks* hooks = loaded_hooks;
  loaded_hooks = nullptr;
  return hooks;
}

std::string ExtensionModulePath() {
  std::string library = platform::LoadedLibraryPath();
  size_t slash = library.rfind('/');
  std::string dir = slash == std::string::npos ? "." : library.substr(0, slash);
  return dir + "/mervox_sqlite.so";
}

}  // namespace mervox::db::sqlite
