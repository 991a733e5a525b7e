set(KV_TEST_DEPS engine_core)
set(KV_TEST_DEPS ${KV_TEST_DEPS} engine_crypto)
