list(APPEND KV_TEST_DEPS player)
# The loopback game server (cpp-httplib) of the login and sync tests.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
list(APPEND KV_TEST_DEPS engine_net PkgConfig::CPPHTTPLIB)
# The rating window's mail goes to the loopback SMTP server of tests/engine/net, which speaks TLS.
find_package(OpenSSL REQUIRED)
list(APPEND KV_TEST_DEPS engine_serial OpenSSL::SSL)
# The hostile replies of the login tests are gzip streams made with zlib.
find_package(ZLIB REQUIRED)
list(APPEND KV_TEST_DEPS ZLIB::ZLIB)
