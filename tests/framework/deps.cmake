set(KV_TEST_DEPS framework)
