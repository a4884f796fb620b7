# OpenSSL is the reference the digests are checked against; only the tests link it.
find_package(OpenSSL REQUIRED)
target_link_libraries(test_digests PRIVATE OpenSSL::Crypto)
