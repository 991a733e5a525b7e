list(APPEND KV_TEST_DEPS framework)
