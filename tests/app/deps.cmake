list(APPEND KV_TEST_DEPS kelvarrow_app)
# The road's tests serve the update list, the files and the login from loopback (cpp-httplib), and
# one runs the binary itself.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
list(APPEND KV_TEST_DEPS PkgConfig::CPPHTTPLIB)
list(APPEND KV_TEST_DEFINITIONS KV_BINARY="$<TARGET_FILE:kelvarrow>")
list(APPEND KV_TEST_BUILD_DEPS kelvarrow kv_game_zip)
# The app test runs the binary itself.
set_source_files_properties(${KV_ROOT}/tests/app/GameOpenCounterTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "KV_GAME_BINARY=\"$<TARGET_FILE:kelvarrow>\"")
cmake_language(DEFER CALL add_dependencies app_tests kelvarrow)
# The hostile replies of the road's tests are gzip streams made with zlib.
find_package(ZLIB REQUIRED)
list(APPEND KV_TEST_DEPS ZLIB::ZLIB)
