// The ODBC backend (SQL Server through unixODBC). Not part of this build yet:
// opening reports that clearly, without echoing the connection string.
#include "db/backend.h"

namespace mervox::db {

std::unique_ptr<Backend> OpenOdbcBackend(const std::string& /*connection_string*/) {
  throw DbError(kDbErrOpen,
                "The ODBC backend is not available in this build; only the embedded database "
                "(Driver=SQLite3) can be opened.",
                BackendKind::kOdbc, 0);
}

}  // namespace mervox::db
