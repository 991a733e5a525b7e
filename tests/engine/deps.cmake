find_package(PkgConfig REQUIRED)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
set(KV_TEST_DEPS engine_core engine_net PkgConfig::CPPHTTPLIB)
