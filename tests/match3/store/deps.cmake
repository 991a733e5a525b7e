# The server time is read from a loopback endpoint (cpp-httplib).
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
list(APPEND KV_TEST_DEPS engine_net PkgConfig::CPPHTTPLIB)
