set(KV_TEST_DEPS engine_core engine_serial)
