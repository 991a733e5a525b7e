list(APPEND KV_TEST_DEPS match3_board)
