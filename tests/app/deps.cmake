list(APPEND KV_TEST_DEPS kelvarrow_app)
