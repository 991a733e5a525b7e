set(KV_TEST_DEPS config)
