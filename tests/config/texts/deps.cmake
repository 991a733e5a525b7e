list(APPEND KV_TEST_DEPS config_texts player)
