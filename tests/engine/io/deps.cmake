list(APPEND KV_TEST_DEPS engine_io)
# The archive tests deflate their large fixtures themselves.
find_package(ZLIB REQUIRED)
list(APPEND KV_TEST_DEPS ZLIB::ZLIB)
