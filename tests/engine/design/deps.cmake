list(APPEND KV_TEST_DEPS engine_design)
