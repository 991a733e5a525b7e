list(APPEND KV_TEST_DEPS config)
