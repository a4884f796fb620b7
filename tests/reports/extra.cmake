# OpenSSL checks the checksums of the render address independently; only the tests link it.
find_package(OpenSSL REQUIRED)
target_link_libraries(test_reports PRIVATE OpenSSL::Crypto)
