list(APPEND KV_TEST_DEPS engine_canvas engine_physics)
