# The version the library was built with, which the version reader must find in it.
target_compile_definitions(test_utilities PRIVATE MERVOX_EXPECTED_VERSION="${PROJECT_VERSION}")
