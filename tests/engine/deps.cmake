set(KV_TEST_DEPS engine_core)
list(APPEND KV_TEST_DEPS engine_io)
