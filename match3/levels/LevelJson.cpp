/*
 * Turns JSON text into level records, target lists, the target catalogue and debug settings, and
 * writes them back as text. The readers are chains of steps that each return false on failure, so
 * a chain stops at the first problem while a shared helper keeps the message and the path of the
 * bad value. Unknown keys are rejected; a missing key leaves the default in place, except for a
 * field's cells, which must be there. The writers omit many default values and rely on the readers
 * to restore them, so a new field must be added to its struct, key list, reader and writer
 * together.
 */
#include "match3/levels/LevelJson.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Fernlace::Scripts::Core {
namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// ---- reading ----

class In {
 public:
  std::string error;

  // Returns false so that a caller can report and leave in one statement. The first message wins:
  // a caller further out that also fails can't replace the more exact one from inside.
  bool Fail(const std::string& path, const std::string& message) {
    if (error.empty()) error = path + ": " + message;
    return false;
  }
  // Builds paths such as fields[0].levelSquares[12].item.Color; at the top level the path is
  // empty, so the key stands alone without a leading dot.
  static std::string At(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  static std::string At(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
  }

  // An object holding only the named keys.
  bool Object(const json& j, const std::string& path, std::initializer_list<const char*> keys) {
    if (!j.is_object()) return Fail(path.empty() ? "record" : path, "not an object");
    // Rejecting unknown keys makes a misspelt one an error; otherwise it would look like a missing
    // key and silently leave the default.
    for (auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) return Fail(At(path, key), "unknown field");
    }
    return true;
  }

  bool Int(const json& j, const char* key, int& out, const std::string& path) {
    auto it = j.find(key);
    // A missing key counts as success and leaves `out` as it was. The other keyed readers follow
    // the same rule, so the caller must have put the default there beforehand. A null value is not
    // a missing key and fails here.
    if (it == j.end()) return true;
    return IntValue(*it, out, At(path, key));
  }
  bool IntValue(const json& v, int& out, const std::string& path) {
    // The JSON library stores 5.0 as a floating-point number, so it is refused here although its
    // value is whole.
    if (v.is_number_integer()) {
      auto n = v.get<int64_t>();
      // The unsigned test must look at the value before it is narrowed: 18446744073709551615 read
      // as int64_t becomes -1, which would pass the range test below.
      if (v.is_number_unsigned() &&
          v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return Fail(path, "out of range");
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return Fail(path, "out of range");
      out = static_cast<int>(n);
      return true;
    }
    return Fail(path, "not a whole number");
  }
  bool Bool(const json& j, const char* key, bool& out, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return Fail(At(path, key), "not true or false");
    out = it->get<bool>();
    return true;
  }
  bool Float(const json& j, const char* key, float& out, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return Fail(At(path, key), "not a number");
    double d = it->get<double>();
    // The bound lies well inside what a float can hold, so the narrowing below can't overflow to
    // infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) return Fail(At(path, key), "out of range");
    out = static_cast<float>(d);
    return true;
  }
  bool String(const json& j, const char* key, std::string& out, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return Fail(At(path, key), "not a text");
    out = it->get<std::string>();
    return true;
  }
  bool Strings(const json& j, const char* key, std::vector<std::string>& out, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return Fail(At(path, key), "not a list");
    // The file's list replaces the default one instead of adding to it. If a later element is not
    // a text, the elements before it are already in `out`.
    out.clear();
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string()) return Fail(At(At(path, key), i), "not a text");
      out.push_back((*it)[i].get<std::string>());
    }
    return true;
  }
  template <class E>
  bool Enum(const json& j, const char* key, E& out, const std::string& path, const char* what) {
    // Enums are stored by name, so renumbering an enum leaves files readable but renaming a value
    // does not. `what` is just the wording for the message.
    auto it = j.find(key);
    if (it == j.end()) return true;
    return EnumValue(*it, out, At(path, key), what);
  }
  template <class E>
  bool EnumValue(const json& v, E& out, const std::string& path, const char* what) {
    if (!v.is_string()) return Fail(path, std::string("not a ") + what + " name");
    auto e = EnumFromName<E>(v.get<std::string>());
    // The message quotes the name that was not recognised, and `out` keeps its earlier value.
    if (!e) return Fail(path, std::string("unknown ") + what + " \"" + v.get<std::string>() + "\"");
    out = *e;
    return true;
  }
  bool Vec2Int(const json& j, const char* key, Vector2Int& out, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    return Vec2IntValue(*it, out, At(path, key));
  }
  bool Vec2IntValue(const json& v, Vector2Int& out, const std::string& path) {
    if (!v.is_array() || v.size() != 2) return Fail(path, "not two whole numbers [x, y]");
    // Both numbers report the path of the pair, not of the single component. If the second one
    // fails, x has already been changed.
    return IntValue(v[0], out.x, path) && IntValue(v[1], out.y, path);
  }
  bool Vec2(const json& j, const char* key, engine::Vector2& out, const std::string& path) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    const json& v = *it;
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail(At(path, key), "not two numbers [x, y]");
    double x = v[0].get<double>(), y = v[1].get<double>();
    // Components beyond a million either way are refused, before they are narrowed to float.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
      return Fail(At(path, key), "out of range");
    out = engine::Vector2(static_cast<float>(x), static_cast<float>(y));
    return true;
  }
  // The list under key, each element read by `each(element, path)`.
  template <class F>
  bool List(const json& j, const char* key, const std::string& path, F each) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return Fail(At(path, key), "not a list");
    // `each` must report its own failure, since this adds no message. Elements come in file order
    // and nothing is cleared first, so a callback that appends needs a list that starts empty.
    for (size_t i = 0; i < it->size(); ++i)
      if (!each((*it)[i], At(At(path, key), i))) return false;
    return true;
  }
};

// Every key is optional: an empty object is a layer of type NONE with size 1 by 1, and as a cell's
// top layer it makes that cell a hole.
bool ReadLayer(In& in, const json& j, const std::string& p, SquareTypeLayer& out) {
  return in.Object(j, p, {"squareType", "anotherSquare", "originalPos", "rotate", "size"}) &&
         in.Enum(j, "squareType", out.squareType, p, "square type") &&
         in.Bool(j, "anotherSquare", out.anotherSquare, p) &&
         in.Vec2Int(j, "originalPos", out.originalPos, p) && in.Bool(j, "rotate", out.rotate, p) &&
         in.Vec2Int(j, "size", out.size, p);
}

// An empty object gives an item of type NONE with colour -1, which differs from having no item at
// all; ReadCell makes that distinction.
bool ReadItem(In& in, const json& j, const std::string& p, ItemForEditor& out) {
  return in.Object(j, p,
                   {"Color", "ItemType", "Texture", "EnableMarmaladeTargets", "TargetMarmaladePositions",
                    "order"}) &&
         in.Int(j, "Color", out.Color, p) && in.Enum(j, "ItemType", out.ItemType, p, "item type") &&
         in.String(j, "Texture", out.Texture, p) &&
         in.Bool(j, "EnableMarmaladeTargets", out.EnableMarmaladeTargets, p) &&
         in.List(j, "TargetMarmaladePositions", p,
                 [&](const json& e, const std::string& ep) {
                   // Each position is read into a local first, so a bad pair never reaches the
                   // item's list.
                   Vector2Int v;
                   if (!in.Vec2IntValue(e, v, ep)) return false;
                   out.TargetMarmaladePositions.push_back(v);
                   return true;
                 }) &&
         in.Int(j, "order", out.order, p);
}

bool ReadCell(In& in, const json& j, const std::string& p, SquareBlocks& out) {
  if (!in.Object(j, p,
                 {"blocks", "block", "blockLayer", "obstacle", "obstacleLayer", "position", "direction",
                  "enterSquare", "isEnterTeleport", "teleportCoordinatesLinked",
                  "teleportCoordinatesLinkedBack", "item"}))
    return false;
  // The layers are read first because the default of the older block depends on whether there were
  // any. They are appended in file order, bottom first, as IsHole takes the last one for the top.
  bool ok = in.List(j, "blocks", p, [&](const json& e, const std::string& ep) {
    SquareTypeLayer layer;
    if (!ReadLayer(in, e, ep, layer)) return false;
    out.blocks.push_back(layer);
    return true;
  });
  // A cell in the layered form stands for itself: its older block is a plain square, or none.
  out.block = out.blocks.empty() ? SquareTypes::NONE : SquareTypes::EmptySquare;
  // A "block" given in the file overrides the default just set. A cell with neither "blocks" nor
  // "block" therefore keeps NONE and stays a hole after ConvertToLayered. The leading `ok` keeps
  // these reads from running after a bad layer.
  ok = ok && in.Enum(j, "block", out.block, p, "square type") && in.Int(j, "blockLayer", out.blockLayer, p) &&
       in.Enum(j, "obstacle", out.obstacle, p, "square type") &&
       in.Int(j, "obstacleLayer", out.obstacleLayer, p) && in.Vec2Int(j, "position", out.position, p) &&
       in.Vec2(j, "direction", out.direction, p) && in.Bool(j, "enterSquare", out.enterSquare, p) &&
       in.Bool(j, "isEnterTeleport", out.isEnterTeleport, p) &&
       in.Vec2Int(j, "teleportCoordinatesLinked", out.teleportCoordinatesLinked, p) &&
       in.Vec2Int(j, "teleportCoordinatesLinkedBack", out.teleportCoordinatesLinkedBack, p);
  if (!ok) return false;
  // Unlike other keys, "item" may also be null, which means the same as leaving it out: the cell
  // has no item.
  if (auto it = j.find("item"); it != j.end() && !it->is_null()) {
    // Filled separately and stored only when complete, so a failed read leaves the cell without a
    // half-read item.
    ItemForEditor item;
    if (!ReadItem(in, *it, In::At(p, "item"), item)) return false;
    out.item = item;
  }
  return true;
}

// The sides are read and checked before the cells, because they decide how many cells the list
// must hold.
bool ReadField(In& in, const json& j, const std::string& p, FieldData& out) {
  if (!in.Object(j, p,
                 {"subLevel", "maxRows", "maxCols", "noRegenLevel", "levelSquares", "row", "bombTimer",
                  "animalHealth", "layers"}))
    return false;
  // "layers" is taken as written, and any value other than 0 makes ConvertToLayered skip the whole
  // field. A file with older-form cells must leave it out or give 0.
  if (!(in.Int(j, "subLevel", out.subLevel, p) && in.Int(j, "maxRows", out.maxRows, p) &&
        in.Int(j, "maxCols", out.maxCols, p) && in.Bool(j, "noRegenLevel", out.noRegenLevel, p) &&
        in.Int(j, "row", out.row, p) && in.Int(j, "bombTimer", out.bombTimer, p) &&
        in.Int(j, "animalHealth", out.animalHealth, p) && in.Int(j, "layers", out.layers, p)))
    return false;
  // Both sides are bounded before they are multiplied, so a wild number in the file can't lead to
  // a negative count or a huge allocation below.
  for (auto [key, side] : {std::pair{"maxRows", out.maxRows}, std::pair{"maxCols", out.maxCols}})
    if (side < 1 || side > kMaxGridSide)
      return in.Fail(In::At(p, key), std::to_string(side) + " is not 1 to " + std::to_string(kMaxGridSide));
  auto it = j.find("levelSquares");
  // The cells have no usable default: FieldData starts with 81 blank ones, which would quietly
  // turn a forgotten list into a board full of holes.
  if (it == j.end() || !it->is_array()) return in.Fail(In::At(p, "levelSquares"), "not a list of cells");
  size_t want = static_cast<size_t>(out.maxRows) * out.maxCols;
  // The count must match exactly, because FieldData::Cell finds a cell by its place in the list. A
  // 9 by 9 grid needs 81, so a list of 80 fails with "80 cells for a 9x9 grid (81)".
  if (it->size() != want)
    return in.Fail(In::At(p, "levelSquares"),
                   std::to_string(it->size()) + " cells for a " + std::to_string(out.maxCols) + "x" +
                       std::to_string(out.maxRows) + " grid (" + std::to_string(want) + ")");
  // Starts again from blank cells of the right number, so each one is read over fresh defaults.
  out.levelSquares.assign(want, SquareBlocks{});
  for (size_t i = 0; i < want; ++i)
    if (!ReadCell(in, (*it)[i], In::At(In::At(p, "levelSquares"), i), out.levelSquares[i])) return false;
  return true;
}

// The last step copies the count into two fields that the file does not hold: a count of 20 sets
// all three to 20. The comma with `true` is needed because the assignment's own value would make a
// count of 0 look like a failure.
bool ReadSubTarget(In& in, const json& j, const std::string& p, SubTargetContainer& out) {
  return in.Object(j, p,
                   {"targetTemplate", "count", "extraObject", "extraObjects", "color", "targetLevel",
                    "collectingAction"}) &&
         in.String(j, "targetTemplate", out.targetTemplate, p) && in.Int(j, "count", out.count, p) &&
         in.String(j, "extraObject", out.extraObject, p) &&
         in.Strings(j, "extraObjects", out.extraObjects, p) && in.Int(j, "color", out.color, p) &&
         in.String(j, "targetLevel", out.targetLevel, p) &&
         in.Enum(j, "collectingAction", out.collectingAction, p, "collecting type") &&
         ((out.Savecount = out.preCount = out.count), true);
}

bool ReadLevelObject(In& in, const json& j, LevelData& out) {
  // The empty path stands for the top of the level, so messages begin with the level's own key
  // even when the level sits inside a larger list.
  const std::string p;
  if (!in.Object(j, p,
                 {"Name", "levelNum", "fields", "target", "targetIndex", "limitType", "ingrCountTarget",
                  "limit", "colorLimit", "star1", "star2", "star3", "enableMarmalade", "selectedTutorial",
                  "subTargetsContainers"}))
    return false;
  // Only the name of the main target is stored. Its remaining details are filled in when
  // LevelData::DeepCopy finds that name in the catalogue.
  bool ok = in.String(j, "Name", out.Name, p) && in.Int(j, "levelNum", out.levelNum, p) &&
            in.String(j, "target", out.target.name, p) && in.Int(j, "targetIndex", out.targetIndex, p) &&
            in.Enum(j, "limitType", out.limitType, p, "limit kind") && in.Int(j, "limit", out.limit, p) &&
            in.Int(j, "colorLimit", out.colorLimit, p) && in.Int(j, "star1", out.star1, p) &&
            in.Int(j, "star2", out.star2, p) && in.Int(j, "star3", out.star3, p) &&
            in.Bool(j, "enableMarmalade", out.enableMarmalade, p) &&
            in.Int(j, "selectedTutorial", out.selectedTutorial, p);
  if (!ok) return false;
  // The target is a fixed array of two, so the list must have exactly two elements; a third would
  // have no place to go.
  if (auto it = j.find("ingrCountTarget"); it != j.end()) {
    if (!it->is_array() || it->size() != 2) return in.Fail("ingrCountTarget", "not two whole numbers");
    if (!in.IntValue((*it)[0], out.ingrCountTarget[0], "ingrCountTarget[0]") ||
        !in.IntValue((*it)[1], out.ingrCountTarget[1], "ingrCountTarget[1]"))
      return false;
  }
  // Each field is built on its own and moved in when it is complete. If a later one fails, the
  // earlier ones remain in the record, which is why callers must heed the result.
  ok = in.List(j, "fields", p, [&](const json& e, const std::string& ep) {
    FieldData f;
    if (!ReadField(in, e, ep, f)) return false;
    out.fields.push_back(std::move(f));
    return true;
  });
  ok = ok && in.List(j, "subTargetsContainers", p, [&](const json& e, const std::string& ep) {
    SubTargetContainer s;
    if (!ReadSubTarget(in, e, ep, s)) return false;
    out.subTargetsContainers.push_back(std::move(s));
    return true;
  });
  return ok;
}

bool Parse(std::string_view text, json& out, In& in) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value to be
  // tested. Comments in the text also count as errors, as the parser's default setting does not
  // accept them.
  out = json::parse(text.begin(), text.end(), nullptr, false);
  if (out.is_discarded()) return in.Fail("record", "not JSON");
  return true;
}

// ---- writing ----

ordered V(Vector2Int v) {
  return ordered::array({v.x, v.y});
}
// Whole numbers as such ([0, -1]); others as written.
ordered V(engine::Vector2 v) {
  auto one = [](float f) {
    // A direction of 0, -1 is written with plain integers and 0.5 keeps its fraction. The size
    // limit keeps the cast to int in range.
    return std::floor(f) == f && std::fabs(f) < 1e6f ? ordered(static_cast<int>(f)) : ordered(f);
  };
  return ordered::array({one(v.x), one(v.y)});
}

// Only the layered form is written, so older-form cells must have gone through ConvertToLayered
// first; their block and obstacle fields do not appear in the text.
ordered CellJson(const SquareBlocks& c) {
  ordered j;
  // The list is written even when it is empty, and an empty list reads back as a hole.
  ordered blocks = ordered::array();
  for (const auto& l : c.blocks) {
    ordered lj;
    lj["squareType"] = std::string(NameOf(l.squareType));
    // This and the similar tests below leave a value out when it equals the struct's default. The
    // two must stay in step: if a default changes in the struct alone, texts that omit the key
    // read back with a different value.
    if (l.anotherSquare) lj["anotherSquare"] = true;
    if (!(l.originalPos == Vector2Int{})) lj["originalPos"] = V(l.originalPos);
    if (l.rotate) lj["rotate"] = true;
    if (!(l.size == Vector2Int{1, 1})) lj["size"] = V(l.size);
    blocks.push_back(lj);
  }
  j["blocks"] = blocks;
  // Always written, since the reader takes the position from the file and does not work it out
  // from the cell's place in the list.
  j["position"] = V(c.position);
  if (!(c.direction == engine::Vector2{0, -1})) j["direction"] = V(c.direction);
  if (c.enterSquare) j["enterSquare"] = true;
  if (c.isEnterTeleport) j["isEnterTeleport"] = true;
  if (!(c.teleportCoordinatesLinked == Vector2Int{-1, -1}))
    j["teleportCoordinatesLinked"] = V(c.teleportCoordinatesLinked);
  if (!(c.teleportCoordinatesLinkedBack == Vector2Int{-1, -1}))
    j["teleportCoordinatesLinkedBack"] = V(c.teleportCoordinatesLinkedBack);
  // Colour and type are written even at their defaults, so an item with nothing else set still
  // shows what it is.
  if (c.item) {
    ordered ij;
    ij["Color"] = c.item->Color;
    ij["ItemType"] = std::string(NameOf(c.item->ItemType));
    if (!c.item->Texture.empty()) ij["Texture"] = c.item->Texture;
    if (c.item->EnableMarmaladeTargets) ij["EnableMarmaladeTargets"] = true;
    if (!c.item->TargetMarmaladePositions.empty()) {
      ordered ps = ordered::array();
      for (auto p : c.item->TargetMarmaladePositions) ps.push_back(V(p));
      ij["TargetMarmaladePositions"] = ps;
    }
    if (c.item->order) ij["order"] = c.item->order;
    j["item"] = ij;
  }
  return j;
}

// Indented two spaces a level; the lists named in `flat` get one element per line, each on one line.
void Pretty(std::ostringstream& out, const ordered& j, int depth, const std::string& key) {
  // `inner` indents the contents and `pad` the closing bracket, which lines up with the line that
  // opened it.
  const std::string pad(depth * 2, ' '), inner((depth + 1) * 2, ' ');
  // `key` is the name the value is stored under, handed down by the object branch. It lets a 9 by
  // 9 grid take 81 lines, one for each cell, and not a line for every property.
  bool flat = key == "levelSquares" || key == "targets" || key == "subTargetsContainers";
  if (j.is_object() && !j.empty()) {
    out << "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      // Dumping the key as a JSON text adds the quotes and escapes special characters.
      out << inner << ordered(it.key()).dump() << ": ";
      Pretty(out, it.value(), depth + 1, it.key());
      out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << pad << "}";
  } else if (j.is_array() && !j.empty() && (flat || j.front().is_object())) {
    // Lists come here if they are named above or start with an object; only the first element is
    // looked at, so a list is expected to hold one kind of value. Short number lists fall through
    // to the last branch and stay on one line.
    out << "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out << inner;
      if (flat)
        out << j[i].dump();
      else
        Pretty(out, j[i], depth + 1, "");
      // The last element gets no comma, as JSON does not allow a trailing one.
      out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << pad << "]";
  } else {
    // Plain values and empty objects and lists end up here, which keeps {} and [] on one line.
    out << j.dump();
  }
}

// Ends the text with a line break. The library's dump throws if a string is not valid UTF-8, and
// that exception passes through to the caller of the writer.
std::string Text(const ordered& j) {
  std::ostringstream out;
  Pretty(out, j, 0, "");
  out << "\n";
  return out.str();
}

// Savecount and preCount are not written, because ReadSubTarget sets both from the count. What is
// saved is the count as it stands now, so a record whose count has changed gives the changed
// number.
ordered SubTargetJson(const SubTargetContainer& s) {
  ordered j;
  if (!s.targetTemplate.empty()) j["targetTemplate"] = s.targetTemplate;
  j["count"] = s.count;
  if (!s.extraObject.empty()) j["extraObject"] = s.extraObject;
  if (!s.extraObjects.empty()) j["extraObjects"] = s.extraObjects;
  j["color"] = s.color;
  if (!s.targetLevel.empty()) j["targetLevel"] = s.targetLevel;
  j["collectingAction"] = std::string(NameOf(s.collectingAction));
  return j;
}

}  // namespace

bool ReadLevel(std::string_view text, LevelData& out, std::string& error) {
  In in;
  json j;
  // The reset matters when a record is reused: missing keys would keep the old values, and the
  // lists would grow by appending to the old ones.
  out = LevelData{};
  bool ok = Parse(text, j, in) && ReadLevelObject(in, j, out);
  // Empty after success. After a failure `out` may hold the part read so far, so use it only when
  // the result is true.
  error = in.error;
  return ok;
}

bool ReadLevelScriptable(std::string_view text, std::vector<LevelData>& out, std::string& error) {
  In in;
  json j;
  out.clear();
  bool ok = Parse(text, j, in) && in.Object(j, "", {"levels"}) &&
            in.List(j, "levels", "", [&](const json& e, const std::string& ep) {
              LevelData level;
              // Each level gets its own helper so that its message is relative to the level; the
              // outer one then adds the place, as in "levels[3]: fields[0].maxRows: 0 is not 1 to"
              // and the limit.
              In inner;
              if (!ReadLevelObject(inner, e, level)) return in.Fail(ep, inner.error);
              // Levels read before a bad one remain in `out`, though the whole read still returns
              // false. A record without the "levels" key succeeds with an empty list.
              out.push_back(std::move(level));
              return true;
            });
  error = in.error;
  return ok;
}

bool ReadTargetLevel(std::string_view text, TargetLevel& out, std::string& error) {
  In in;
  json j;
  out = TargetLevel{};
  bool ok =
      Parse(text, j, in) && in.Object(j, "", {"targets"}) &&
      in.List(j, "targets", "", [&](const json& e, const std::string& p) {
        // The target type is stored as the number found; whether it names a real kind is decided
        // later, in LevelData::InitTargetObjects, where the catalogue is at hand.
        TargetObject t;
        bool good =
            in.Object(e, p, {"targetType", "sprites", "count", "NotFinishUntilMoveOut", "ShowTheScore"}) &&
            in.Int(e, "targetType", t.type, p) && in.Int(e, "count", t.count, p) &&
            in.Bool(e, "NotFinishUntilMoveOut", t.NotFinishUntilMoveOut, p) &&
            in.Bool(e, "ShowTheScore", t.ShowTheScore, p) &&
            in.List(e, "sprites", p, [&](const json& s, const std::string& sp) {
              SpriteObject so;
              if (!(in.Object(s, sp, {"icon", "uiSprite"}) && in.String(s, "icon", so.icon, sp) &&
                    in.Bool(s, "uiSprite", so.uiSprite, sp)))
                return false;
              t.sprites.push_back(so);
              return true;
            });
        if (good) out.targets.push_back(std::move(t));
        return good;
      });
  error = in.error;
  return ok;
}

// The order of the targets is part of the data: a target list names a kind by its position here,
// so moving or removing an entry changes what existing level files mean.
bool ReadCatalogue(std::string_view text, TargetEditorScriptable& out, std::string& error) {
  In in;
  json j;
  out = TargetEditorScriptable{};
  // Reads one pair of text and index; both the pair and its two keys may be left out. It captures
  // the helper by reference, so its errors land in the same message.
  auto index = [&](const json& o, const char* key, LocalizationIndex& li, const std::string& p) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    std::string lp = In::At(p, key);
    return in.Object(*it, lp, {"text", "index"}) && in.String(*it, "text", li.text, lp) &&
           in.Int(*it, "index", li.index, lp);
  };
  bool ok = Parse(text, j, in) && in.Object(j, "", {"targets"}) &&
            in.List(j, "targets", "", [&](const json& e, const std::string& p) {
              TargetContainer t;
              bool good = in.Object(e, p,
                                    {"name", "localization", "collectAction", "setCount", "CanSwithSublevel",
                                     "defaultSprites", "templates"}) &&
                          in.String(e, "name", t.name, p) &&
                          in.Enum(e, "collectAction", t.collectAction, p, "collecting type") &&
                          in.Enum(e, "setCount", t.setCount, p, "count setting") &&
                          in.Bool(e, "CanSwithSublevel", t.CanSwithSublevel, p) &&
                          in.Strings(e, "templates", t.templates, p) &&
                          in.List(e, "defaultSprites", p, [&](const json& s, const std::string& sp) {
                            // The sprites are a list of lists, so each inner list is checked and
                            // built by hand before it is moved in whole.
                            std::vector<std::string> list;
                            if (!s.is_array()) return in.Fail(sp, "not a list of sprite names");
                            for (size_t i = 0; i < s.size(); ++i) {
                              if (!s[i].is_string()) return in.Fail(In::At(sp, i), "not a text");
                              list.push_back(s[i].get<std::string>());
                            }
                            t.defaultSprites.push_back(std::move(list));
                            return true;
                          });
              if (good)
                if (auto it = e.find("localization"); it != e.end()) {
                  std::string lp = In::At(p, "localization");
                  // The key list is checked before the two pairs are read, and a failure here also
                  // keeps the target out of the catalogue.
                  good = in.Object(*it, lp, {"description", "failed"}) &&
                         index(*it, "description", t.localization.description, lp) &&
                         index(*it, "failed", t.localization.failed, lp);
                }
              if (good) out.targets.push_back(std::move(t));
              return good;
            });
  error = in.error;
  return ok;
}

bool ReadDebugSettings(std::string_view text, DebugSettings& out, std::string& error) {
  In in;
  json j;
  // Settings not named in the text get their built-in defaults, not whatever the caller's record
  // held before.
  out = DebugSettings{};
  const std::string p;
  // Only the kind and numeric range of a value are checked here. The key names, such as "W", are
  // accepted as any text.
  bool ok = Parse(text, j, in) &&
            in.Object(j, p,
                      {"BonusCombinesShowLog",
                       "DestroyLog",
                       "FallingLog",
                       "StackTrace",
                       "ShowLogImmediately",
                       "AI",
                       "testLevel",
                       "TimeScaleUI",
                       "TimeScaleItems",
                       "FallingSpeed",
                       "AdGoOnTimes",
                       "allLevel",
                       "enableHotkeys",
                       "Win",
                       "Lose",
                       "Restart",
                       "SubSwitch",
                       "Back",
                       "Regen",
                       "TestLanguage"}) &&
            in.Bool(j, "BonusCombinesShowLog", out.BonusCombinesShowLog, p) &&
            in.Bool(j, "DestroyLog", out.DestroyLog, p) && in.Bool(j, "FallingLog", out.FallingLog, p) &&
            in.Bool(j, "StackTrace", out.StackTrace, p) &&
            in.Bool(j, "ShowLogImmediately", out.ShowLogImmediately, p) && in.Bool(j, "AI", out.AI, p) &&
            in.Int(j, "testLevel", out.testLevel, p) && in.Float(j, "TimeScaleUI", out.TimeScaleUI, p) &&
            in.Float(j, "TimeScaleItems", out.TimeScaleItems, p) &&
            in.Int(j, "FallingSpeed", out.FallingSpeed, p) && in.Int(j, "AdGoOnTimes", out.AdGoOnTimes, p) &&
            in.Int(j, "allLevel", out.allLevel, p) && in.Bool(j, "enableHotkeys", out.enableHotkeys, p) &&
            in.String(j, "Win", out.Win, p) && in.String(j, "Lose", out.Lose, p) &&
            in.String(j, "Restart", out.Restart, p) && in.String(j, "SubSwitch", out.SubSwitch, p) &&
            in.String(j, "Back", out.Back, p) && in.String(j, "Regen", out.Regen, p) &&
            in.String(j, "TestLanguage", out.TestLanguage, p);
  error = in.error;
  return ok;
}

// The keys come out in the order they are added, because the ordered JSON type keeps insertion
// order; the same record therefore gives the same text each time. The id, the catalogue and the
// counters are left out, since they are set up again after loading.
std::string WriteLevel(const LevelData& level) {
  ordered j;
  j["Name"] = level.Name;
  j["levelNum"] = level.levelNum;
  j["target"] = level.target.name;
  j["targetIndex"] = level.targetIndex;
  j["limitType"] = std::string(NameOf(level.limitType));
  j["ingrCountTarget"] = ordered::array({level.ingrCountTarget[0], level.ingrCountTarget[1]});
  j["limit"] = level.limit;
  j["colorLimit"] = level.colorLimit;
  j["star1"] = level.star1;
  j["star2"] = level.star2;
  j["star3"] = level.star3;
  j["enableMarmalade"] = level.enableMarmalade;
  j["selectedTutorial"] = level.selectedTutorial;
  ordered subs = ordered::array();
  for (const auto& s : level.subTargetsContainers) subs.push_back(SubTargetJson(s));
  j["subTargetsContainers"] = subs;
  ordered fields = ordered::array();
  // The cells keep their list order, which is what ties each one to its column and row, and the
  // count must still equal rows times columns for ReadField to accept the text.
  for (const auto& f : level.fields) {
    ordered fj;
    fj["subLevel"] = f.subLevel;
    fj["maxRows"] = f.maxRows;
    fj["maxCols"] = f.maxCols;
    fj["noRegenLevel"] = f.noRegenLevel;
    fj["row"] = f.row;
    fj["bombTimer"] = f.bombTimer;
    fj["animalHealth"] = f.animalHealth;
    // Writing a count other than 0 tells the next load that the cells are already in layers.
    fj["layers"] = f.layers;
    ordered cells = ordered::array();
    for (const auto& c : f.levelSquares) cells.push_back(CellJson(c));
    fj["levelSquares"] = cells;
    fields.push_back(fj);
  }
  j["fields"] = fields;
  return Text(j);
}

std::string WriteTargetLevel(const TargetLevel& targets) {
  ordered list = ordered::array();
  for (const auto& t : targets.targets) {
    ordered tj;
    tj["targetType"] = t.type;
    ordered sprites = ordered::array();
    for (const auto& s : t.sprites) {
      ordered sj;
      sj["icon"] = s.icon;
      // The flags are written only when true, as a missing flag reads back as false.
      if (s.uiSprite) sj["uiSprite"] = true;
      sprites.push_back(sj);
    }
    tj["sprites"] = sprites;
    tj["count"] = t.count;
    if (t.NotFinishUntilMoveOut) tj["NotFinishUntilMoveOut"] = true;
    if (t.ShowTheScore) tj["ShowTheScore"] = true;
    list.push_back(tj);
  }
  ordered j;
  j["targets"] = list;
  // "targets" is one of the lists that Pretty sets out flat, so each target, sprites included,
  // takes a single line.
  return Text(j);
}

std::string WriteCatalogue(const TargetEditorScriptable& catalogue) {
  ordered list = ordered::array();
  for (const auto& t : catalogue.targets) {
    ordered tj;
    tj["name"] = t.name;
    ordered loc;
    // The library reads a braced list of pairs that each start with a text as an object, so this
    // gives an object with the keys "text" and "index", not a nested list.
    loc["description"] = {{"text", t.localization.description.text},
                          {"index", t.localization.description.index}};
    loc["failed"] = {{"text", t.localization.failed.text}, {"index", t.localization.failed.index}};
    tj["localization"] = loc;
    tj["collectAction"] = std::string(NameOf(t.collectAction));
    tj["setCount"] = std::string(NameOf(t.setCount));
    tj["CanSwithSublevel"] = t.CanSwithSublevel;
    tj["defaultSprites"] = t.defaultSprites;
    tj["templates"] = t.templates;
    list.push_back(tj);
  }
  ordered j;
  j["targets"] = list;
  std::ostringstream out;
  // Uses the library's own indenting: Text would squeeze each catalogue entry onto one line
  // because of the list's name.
  out << j.dump(2) << "\n";
  return out.str();
}

// Each setting is written even at its default, so the text doubles as a full list of what can be
// changed. The scales are floats widened to double: 1 appears as 1.0 and 0.1 as
// 0.10000000149011612, which narrows back to the same float when read.
std::string WriteDebugSettings(const DebugSettings& s) {
  ordered j;
  j["BonusCombinesShowLog"] = s.BonusCombinesShowLog;
  j["DestroyLog"] = s.DestroyLog;
  j["FallingLog"] = s.FallingLog;
  j["StackTrace"] = s.StackTrace;
  j["ShowLogImmediately"] = s.ShowLogImmediately;
  j["AI"] = s.AI;
  j["testLevel"] = s.testLevel;
  j["TimeScaleUI"] = s.TimeScaleUI;
  j["TimeScaleItems"] = s.TimeScaleItems;
  j["FallingSpeed"] = s.FallingSpeed;
  j["AdGoOnTimes"] = s.AdGoOnTimes;
  j["allLevel"] = s.allLevel;
  j["enableHotkeys"] = s.enableHotkeys;
  j["Win"] = s.Win;
  j["Lose"] = s.Lose;
  j["Restart"] = s.Restart;
  j["SubSwitch"] = s.SubSwitch;
  j["Back"] = s.Back;
  j["Regen"] = s.Regen;
  j["TestLanguage"] = s.TestLanguage;
  return j.dump(2) + "\n";
}

}  // namespace Fernlace::Scripts::Core
