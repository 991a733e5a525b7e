# The loopback test server (cpp-httplib) for the HTTP layer and the download worker.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
list(APPEND KV_TEST_DEPS framework engine_net PkgConfig::CPPHTTPLIB)
