# libzip's headers and name for the tests of its loader (docs/zip_api.h); nothing links it.
target_include_directories(test_docs SYSTEM PRIVATE
                           $<TARGET_PROPERTY:PkgConfig::LIBZIP,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(test_docs PRIVATE MERVOX_LIBZIP_SONAME="${MERVOX_LIBZIP_SONAME}")
