list(APPEND KV_TEST_DEPS hero_battle hero_pages)
