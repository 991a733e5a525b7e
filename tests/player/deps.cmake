list(APPEND KV_TEST_DEPS player)
