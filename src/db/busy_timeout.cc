/*
 * Reads the lock wait from the current settings on each call and puts it into words.
 */
#include "db/busy_timeout.h"

#include "mervox/library_settings.h"

namespace mervox::db {

int BusyTimeoutMs() noexcept {
  try {
    return CurrentSettings()->busy_timeout_ms;
  } catch (...) {
    return LibrarySettings().busy_timeout_ms;
  }
}

std::string BusyTimeoutText(int ms) {
  // 1500 stays "1500 milliseconds"; 0 gives "0 seconds".
  if (ms % 1000 != 0) return std::to_string(ms) + (ms == 1 ? " millisecond" : " milliseconds");
  return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

}  // namespace mervox::db
