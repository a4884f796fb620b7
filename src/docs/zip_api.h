// The libzip functions the document layer calls, reached through a table that
// is filled by loading libzip's shared library at the first document use, so
// that a process which never opens or saves a document does not load libzip
// (nor libcrypto, libbz2 and libz behind it) at its start. zip.h gives the
// types; nothing links libzip. The table is loaded once per process and read
// from any thread.
#pragma once

#include <zip.h>

#include <string>

namespace mervox::docs {

// Every libzip function package.cc calls; a member of ZipApi each.
#define MERVOX_ZIP_FUNCTIONS(X) \
  X(zip_close)                  \
  X(zip_discard)                \
  X(zip_error_fini)             \
  X(zip_error_init)             \
  X(zip_fclose)                 \
  X(zip_file_add)               \
  X(zip_fopen_index)            \
  X(zip_fread)                  \
  X(zip_get_num_entries)        \
  X(zip_open_from_source)       \
  X(zip_source_buffer)          \
  X(zip_source_buffer_create)   \
  X(zip_source_close)           \
  X(zip_source_filep_create)    \
  X(zip_source_free)            \
  X(zip_source_keep)            \
  X(zip_source_open)            \
  X(zip_source_read)            \
  X(zip_source_stat)            \
  X(zip_stat_index)

struct ZipApi {
#define MERVOX_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
  MERVOX_ZIP_FUNCTIONS(MERVOX_ZIP_MEMBER)
#undef MERVOX_ZIP_MEMBER
};

// The table, loaded at the first call (at most once, whichever thread comes
// first). When the library or one of its functions cannot be loaded, this call
// and every later one raise 429 with a description that names the library and
// the cause.
const ZipApi& Zip();

// For tests: the library Zip() loads from now on, in place of libzip (a name
// the dynamic loader looks up, or a path; what was loaded before is
// forgotten). Not safe while another thread uses the
// document layer: for a test in a child process of its own.
void UseZipLibraryForTesting(const std::string& library);

}  // namespace mervox::docs
