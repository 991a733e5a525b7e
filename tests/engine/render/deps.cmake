list(APPEND KV_TEST_DEPS engine_render engine_render_sdl)
