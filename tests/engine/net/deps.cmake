# The loopback test server (cpp-httplib) and the network module.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
list(APPEND KV_TEST_DEPS engine_net PkgConfig::CPPHTTPLIB)
# The mail tests' SMTP server speaks TLS itself.
find_package(OpenSSL REQUIRED)
list(APPEND KV_TEST_DEPS engine_serial OpenSSL::SSL)
# The hostile replies of the tests are gzip streams made with zlib.
find_package(ZLIB REQUIRED)
list(APPEND KV_TEST_DEPS ZLIB::ZLIB)
