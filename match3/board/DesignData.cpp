/*
 * Loads the board's design data from JSON and answers two questions from it: which template a
 * layer uses, and how high the falling curve is at a given time. Control runs from Shipped through
 * FromFile to Parse, which reads section after section into a local value and hands it over only
 * when no check has failed. The sections share one Reader, whose error text is both the message
 * and the stop signal: later sections are skipped once it is set. Settings missing from the text
 * keep their struct defaults.
 */
#include "match3/board/DesignData.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace Fernlace::Scripts::Core::Board {

using nlohmann::json;

// The result points into this object's own vector, so it stays valid only while the object lives
// and its layers are unchanged. With two templates, n = 5 gives index 1 and n = -1 gives index 0.
const LayerTemplate* DesignData::Layer(SquareTypes type, int n) const {
  int v = static_cast<int>(type);
  if (v < 0 || v >= kSquareTypeCount) return nullptr;
  const auto& layers = blocks[v].layers;
  if (layers.empty()) return nullptr;
  if (n < 0) n = 0;
  if (n >= static_cast<int>(layers.size())) n = static_cast<int>(layers.size()) - 1;
  return &layers[n];
}

// An empty list counts as a constant 1, and a time at or beyond either end returns that end's
// value, so the loop only deals with times between the first and last key.
float EvaluateCurve(const std::vector<CurveKey>& keys, float t) {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const CurveKey& a = keys[i];
    const CurveKey& b = keys[i + 1];
    // The first segment that ends at or after t is the one that holds it; this needs keys sorted
    // by time.
    if (t > b.time) continue;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt on both.
    // Keys (0, 0) and (2, 4) with flat tangents at t = 1 give s = 0.5, h00 = h01 = 0.5 and the
    // value 2.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
  }
  return keys.back().value;
}

float DesignData::EvaluateFallingCurve(float t) const {
  return EvaluateCurve(fallingCurve, t);
}

namespace {

// A typed read succeeds and leaves `out` alone when the key is absent, which is how defaults
// survive. Parse ignores the returned flags and looks at `error` instead.
struct Reader {
  std::string error;
  bool Fail(const std::string& where, const std::string& what) {
    // The first failure is kept, so follow-up errors cannot hide the cause.
    if (error.empty()) error = where + ": " + what;
    return false;
  }
  bool Bool(const json& o, const char* key, bool& out, const std::string& where) {
    if (!o.contains(key)) return true;
    if (!o[key].is_boolean()) return Fail(where + "." + key, "not a boolean");
    out = o[key].get<bool>();
    return true;
  }
  bool Int(const json& o, const char* key, int& out, const std::string& where) {
    if (!o.contains(key)) return true;
    if (!o[key].is_number_integer()) return Fail(where + "." + key, "not an integer");
    out = o[key].get<int>();
    return true;
  }
  bool Float(const json& o, const char* key, float& out, const std::string& where) {
    if (!o.contains(key)) return true;
    if (!o[key].is_number()) return Fail(where + "." + key, "not a number");
    out = o[key].get<float>();
    return true;
  }
};

// Appends the marked cells row by row, with the text position as x and the row as y: the rows "X."
// and ".X" give (0, 0) and (1, 1). Rows may differ in length.
bool ReadGrid(Reader& r, const json& g, std::vector<Cell2>& cells, const std::string& where) {
  if (!g.is_array() || g.empty() || g.size() > 5) return r.Fail(where, "a grid is 1 to 5 rows of text");
  for (size_t row = 0; row < g.size(); ++row) {
    if (!g[row].is_string()) return r.Fail(where, "a grid row is text");
    std::string line = g[row].get<std::string>();
    if (line.size() > 5) return r.Fail(where, "a grid row is at most 5 cells");
    for (size_t col = 0; col < line.size(); ++col) {
      if (line[col] == 'X') {
        cells.push_back({static_cast<int>(col), static_cast<int>(row)});
      } else if (line[col] != '.') {
        return r.Fail(where, "grid cells are 'X' or '.'");
      }
    }
  }
  if (cells.empty()) return r.Fail(where, "a grid marks no cell");
  return true;
}

}  // namespace

std::optional<DesignData> DesignData::Parse(const std::string& text, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const std::exception& e) {
    error = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
  Reader r;
  DesignData d;
  if (!doc.is_object()) {
    error = "the document is not an object";
    return std::nullopt;
  }
  if (doc.contains("items")) {
    const json& items = doc["items"];
    if (!items.is_object()) r.Fail("items", "not an object");
    // The error test comes first, so a section that is not an object is never walked with key(),
    // which works only on objects.
    for (auto it = items.begin(); r.error.empty() && it != items.end(); ++it) {
      std::string where = "items." + it.key();
      auto kind = EnumFromName<ItemsTypes>(it.key());
      if (!kind) {
        r.Fail(where, "unknown item kind");
        break;
      }
      ItemsTypes type = *kind;
      ItemTemplate& t = d.items[static_cast<int>(type)];
      const json& o = it.value();
      if (!o.is_object()) {
        r.Fail(where, "not an object");
        break;
      }
      r.Bool(o, "Combinable", t.Combinable, where);
      r.Bool(o, "CombinableWithBonus", t.CombinableWithBonus, where);
      r.Bool(o, "ActivateByExplosion", t.ActivateByExplosion, where);
      r.Bool(o, "StaticOnStart", t.StaticOnStart, where);
      r.Float(o, "discRadius", t.discRadius, where);
      if (o.contains("sprites")) {
        if (!o["sprites"].is_array()) {
          r.Fail(where + ".sprites", "not a list");
        } else {
          for (const json& s : o["sprites"]) {
            if (!s.is_string()) {
              r.Fail(where + ".sprites", "a sprite is a name");
              break;
            }
            t.sprites.push_back(s.get<std::string>());
          }
        }
      }
      if (r.error.empty() && !(t.discRadius > 0)) r.Fail(where + ".discRadius", "not positive");
    }
  }
  if (r.error.empty() && doc.contains("blocks")) {
    const json& blocks = doc["blocks"];
    if (!blocks.is_object()) r.Fail("blocks", "not an object");
    for (auto it = blocks.begin(); r.error.empty() && it != blocks.end(); ++it) {
      std::string where = "blocks." + it.key();
      auto kind = EnumFromName<SquareTypes>(it.key());
      if (!kind) {
        r.Fail(where, "unknown square kind");
        break;
      }
      SquareTypes type = *kind;
      if (!it.value().is_array()) {
        r.Fail(where, "a list of layers");
        break;
      }
      int n = 0;
      for (const json& o : it.value()) {
        std::string lw = where + "[" + std::to_string(n++) + "]";
        if (!o.is_object()) {
          r.Fail(lw, "not an object");
          break;
        }
        // A fresh template per layer: values left out fall back to the struct defaults, not to the
        // layer before.
        LayerTemplate t;
        r.Bool(o, "canMoveIn", t.canMoveIn, lw);
        r.Bool(o, "canMoveOut", t.canMoveOut, lw);
        r.Bool(o, "cannotBeDestroy", t.cannotBeDestroy, lw);
        r.Bool(o, "undestroyable", t.undestroyable, lw);
        r.Bool(o, "aboveItem", t.aboveItem, lw);
        r.Int(o, "score", t.score, lw);
        if (o.contains("sizeInSquares")) {
          const json& s = o["sizeInSquares"];
          // Type and size are tested before any get<int>(), which would throw on a non-number,
          // outside the try block above.
          if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
              s[0].get<int>() < 1 || s[1].get<int>() < 1 || s[0].get<int>() > 4 || s[1].get<int>() > 4) {
            r.Fail(lw + ".sizeInSquares", "two whole numbers from 1 to 4");
          } else {
            t.sizeInSquares = {s[0].get<int>(), s[1].get<int>()};
          }
        }
        d.blocks[static_cast<int>(type)].layers.push_back(t);
      }
    }
  }
  if (r.error.empty() && doc.contains("patterns")) {
    const json& ps = doc["patterns"];
    if (!ps.is_array()) r.Fail("patterns", "not a list");
    int n = 0;
    for (const json& o : ps) {
      if (!r.error.empty()) break;
      std::string where = "patterns[" + std::to_string(n++) + "]";
      BonusPattern p;
      std::optional<ItemsTypes> kind;
      if (o.is_object() && o.contains("itemType") && o["itemType"].is_string())
        kind = EnumFromName<ItemsTypes>(o["itemType"].get<std::string>());
      if (kind) p.itemType = *kind;
      // A known kind is not enough: NONE and INGREDIENT lie outside 1 to 5 and are refused too.
      if (!kind || !IsBonus(p.itemType)) {
        r.Fail(where + ".itemType", "a bonus item kind");
        break;
      }
      r.Int(o, "priority", p.priority, where);
      if (!o.contains("matrix") || !o["matrix"].is_array() || o["matrix"].empty()) {
        r.Fail(where + ".matrix", "a list of grids");
        break;
      }
      int g = 0;
      for (const json& grid : o["matrix"]) {
        std::vector<Cell2> cells;
        if (!ReadGrid(r, grid, cells, where + ".matrix[" + std::to_string(g++) + "]")) break;
        p.grids.push_back(std::move(cells));
      }
      d.patterns.push_back(std::move(p));
    }
  }
  if (r.error.empty() && doc.contains("pools")) {
    const json& ps = doc["pools"];
    if (!ps.is_array()) r.Fail("pools", "not a list");
    int n = 0;
    for (const json& o : ps) {
      std::string where = "pools[" + std::to_string(n++) + "]";
      PoolEntry e;
      if (!o.is_object() || !o.contains("poolName") || !o["poolName"].is_string()) {
        r.Fail(where + ".poolName", "a name");
        break;
      }
      e.poolName = o["poolName"].get<std::string>();
      r.Int(o, "amountToPool", e.amountToPool, where);
      r.Bool(o, "shouldExpand", e.shouldExpand, where);
      if (e.amountToPool < 0) r.Fail(where + ".amountToPool", "negative");
      d.pools.push_back(e);
    }
  }
  if (r.error.empty()) r.Float(doc, "waitAfterFall", d.waitAfterFall, "document");
  if (r.error.empty() && doc.contains("fallingCurve")) {
    const json& keys = doc["fallingCurve"];
    if (!keys.is_array() || keys.empty()) r.Fail("fallingCurve", "a list of keys");
    int n = 0;
    for (const json& o : keys) {
      std::string where = "fallingCurve[" + std::to_string(n++) + "]";
      CurveKey k;
      if (!o.is_object() || !o.contains("time") || !o.contains("value")) {
        r.Fail(where, "a key has a time and a value");
        break;
      }
      r.Float(o, "time", k.time, where);
      r.Float(o, "value", k.value, where);
      r.Float(o, "inTangent", k.inTangent, where);
      r.Float(o, "outTangent", k.outTangent, where);
      // EvaluateCurve's clamping and segment search rely on rising time; an equal time is refused
      // as well.
      if (!d.fallingCurve.empty() && !(k.time > d.fallingCurve.back().time)) {
        r.Fail(where + ".time", "keys must come in rising time");
        break;
      }
      d.fallingCurve.push_back(k);
    }
    // A fall's speed is the curve times a constant; a zero or negative stretch would hold the item
    // for ever (or move it back), so the whole fall time must be positive.
    if (r.error.empty() && !d.fallingCurve.empty()) {
      float t0 = d.fallingCurve.front().time, t1 = d.fallingCurve.back().time;
      const int samples = 512;
      // Positive keys do not make a positive curve. Keys (0, 1) and (1, 1) with an out tangent of
      // -10 and an in tangent of 10 give 1 - 1.25 - 1.25 = -1.5 at t = 0.5. So 513 evenly spaced
      // points are tested, both ends included.
      for (int i = 0; i <= samples; ++i) {
        float t = t0 + (t1 - t0) * static_cast<float>(i) / samples;
        if (!(d.EvaluateFallingCurve(t) > 0)) {
          std::ostringstream msg;
          msg << "not positive at time " << t;
          r.Fail("fallingCurve", msg.str());
          break;
        }
      }
    }
  }
  // A single key clamps on both sides, so a document without a curve gets the constant 1.
  if (r.error.empty() && d.fallingCurve.empty()) d.fallingCurve = {{0, 1, 0, 0}};
  // A partly filled value is dropped here, so the loops above may push an entry that failed.
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  return d;
}

std::optional<DesignData> DesignData::FromFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream all;
  all << in.rdbuf();
  auto d = Parse(all.str(), error);
  if (!d) error = path + ": " + error;
  return d;
}

const DesignData& DesignData::Shipped(const std::string& resourcesDir) {
  static std::mutex mutex;
  static std::map<std::string, DesignData> cache;
  // The lock is held through the file read, so two threads asking at once do not both load it.
  std::lock_guard lock(mutex);
  auto it = cache.find(resourcesDir);
  if (it != cache.end()) return it->second;
  std::string error;
  auto d = FromFile(resourcesDir + "/Match3/BoardDesign.json", error);
  if (!d) {
    // A failed load is cached as well: the message is logged once per directory and the defaults
    // serve for the rest of the process, even if the file appears later. They hold no block
    // templates, so Layer returns null for each kind.
    engine::Log::Error("board design data refused, using built-in defaults: ", error);
    d = DesignData{};
    d->fallingCurve = {{0, 1, 0, 0}};
  }
  // A std::map keeps its elements in place as it grows and no entry is removed, so the returned
  // reference stays good until the cache is destroyed at exit.
  return cache.emplace(resourcesDir, std::move(*d)).first->second;
}

}  // namespace Fernlace::Scripts::Core::Board
