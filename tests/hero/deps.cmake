list(APPEND KV_TEST_DEPS hero_battle)
