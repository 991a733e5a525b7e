// The board's design data: the shipped file reads, and the reader refuses what would break the board.
#include "BoardSupport.h"

namespace board_test {
namespace {

TEST(DesignData, TheShippedFileReads) {
  std::string error;
  auto d = DesignData::FromFile(std::string(KV_RESOURCES_DIR) + "/Match3/BoardDesign.json", error);
  // A failed read leaves d empty and puts the reason in error, so the test has to stop here,
  // before the lines below dereference d.
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->patterns.size(), 4u);
  EXPECT_FALSE(d->items[static_cast<int>(ItemsTypes::INGREDIENT)].Combinable);
  EXPECT_TRUE(d->items[static_cast<int>(ItemsTypes::NONE)].CombinableWithBonus);
  ASSERT_NE(d->Layer(SquareTypes::SolidBlock, 5), nullptr);  // clamped to the last template
  EXPECT_FALSE(d->Layer(SquareTypes::SolidBlock, 5)->canMoveIn);
  // The bound is strict: a curve that is flat at 1 would fail here.
  EXPECT_GT(d->EvaluateFallingCurve(0.25f), 1.0f);
}

// Parses each text on its own. Only the first row is accepted. In the third row both keys are
// positive (0.5 and 0.5), yet it is refused because an outTangent of -4 pulls the curve down
// between them, so checking the keys alone is not enough.
TEST(DesignData, RefusedFilesNameTheField) {
  struct Case {
    const char* json;
    const char* error;  // empty: accepted
  } cases[] = {
      {R"({"fallingCurve": [{"time": 0, "value": 1}, {"time": 1, "value": 2}]})", ""},
      {R"({"fallingCurve": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]})",
       "fallingCurve: not positive"},
      {R"({"fallingCurve": [{"time": 0, "value": 0.5, "outTangent": -4}, {"time": 1, "value": 0.5}]})",
       "fallingCurve: not positive"},
      {R"({"fallingCurve": [{"time": 1, "value": 1}, {"time": 0, "value": 1}]})", "fallingCurve[1].time"},
      {R"({"items": {"CANDY": {}}})", "items.CANDY: unknown item kind"},
      {R"({"blocks": {"JellyBlock": [{"sizeInSquares": [0, 1]}]}})", "blocks.JellyBlock[0].sizeInSquares"},
      {R"({"patterns": [{"itemType": "SPIRAL", "matrix": [["XXX"]]}]})", "patterns[0].itemType"},
      {R"({"patterns": [{"itemType": "PACKAGE", "matrix": [["..."]]}]})",
       "patterns[0].matrix[0]: a grid marks no cell"},
      {R"({"patterns": [{"itemType": "PACKAGE", "matrix": [["XXXXXX"]]}]})", "patterns[0].matrix[0]"},
      {R"({"items": {"NONE": {"discRadius": 0}}})", "items.NONE.discRadius: not positive"},
      {"not json", "not JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto d = DesignData::Parse(c.json, error);
    // Wrapped in a string to compare the text; comparing the bare pointer with "" would compare
    // addresses.
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(d) << c.json << ": " << error;
    } else {
      EXPECT_FALSE(d) << c.json;
      // A substring is enough, so the reader may add detail around it. The six-wide grid's row
      // therefore pins only the field, patterns[0].matrix[0], and not the reason.
      EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
    }
  }
}

}  // namespace
}  // namespace board_test
