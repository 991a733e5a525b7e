list(APPEND KV_TEST_DEPS kelvarrow_app)
# The app test runs the binary itself.
set_source_files_properties(${KV_ROOT}/tests/app/GameOpenCounterTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "KV_GAME_BINARY=\"$<TARGET_FILE:kelvarrow>\"")
cmake_language(DEFER CALL add_dependencies app_tests kelvarrow)
