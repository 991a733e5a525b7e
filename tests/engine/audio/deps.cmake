list(APPEND KV_TEST_DEPS engine_audio engine_audio_sdl)
