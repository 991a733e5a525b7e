// The headers most test objects read, parsed once per test program (its precompiled header): the
// test frameworks and the standard library's common parts. Each test object still includes what it
// uses; this only spares parsing them again object by object. Not the whole JSON library: the game's
// headers see only its declarations (nlohmann/json_fwd.hpp), and its conversions in every test
// object would make calls that take a string or a JSON value ambiguous.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Where the checkout's fixtures and resources are (every test object may name them).
#include "TestPaths.h"
