// How long a writer waits for a lock that another connection holds before it
// fails as busy: the library setting BusyTimeout (milliseconds, default 5000),
// on the embedded engine and as SQL Server's lock timeout.
#pragma once

#include <string>

namespace mervox::db {

// The setting in force. When the settings file cannot be read the default
// (the call that needs the other settings reports the file).
int BusyTimeoutMs() noexcept;

// The wait in words for the busy error: "5 seconds", "1 second", "250 milliseconds".
std::string BusyTimeoutText(int ms);

}  // namespace mervox::db
