/*
 * Writes a draw list as JSON text and reads it back. The writer leaves out most fields that hold
 * their default, and the reader fills the gaps from a new command, so a changed default also
 * changes what older texts mean. Image paths under the resources folder are made relative on the
 * way out and joined to it again on the way in. A command's owner and the list's post effects are
 * not written.
 */
#include "engine/render/DrawListJson.h"

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/io/Paths.h"

namespace engine::render {

namespace {

using nlohmann::json;

// Indexed by the DrawKind value, in both directions, so the order must be the enum's. A new kind
// needs its name here, or the writer would read past the end.
constexpr std::array<const char*, 8> kKinds = {"FillRect",      "StrokeRect", "Line", "FillEllipse",
                                               "StrokeEllipse", "Picture",    "Text", "Vignette"};

json Of(const Rect& r) {
  return json::array({r.x, r.y, r.width, r.height});
}
json Of(Rgba c) {
  return json::array({c.r, c.g, c.b, c.a});
}
bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

Rect RectOf(const json& j) {
  // at() throws on a short array or a value that is not one, and DrawListFromJson turns that into
  // its error.
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>()};
}
Rgba RgbaOf(const json& j) {
  return {j.at(0).get<uint8_t>(), j.at(1).get<uint8_t>(), j.at(2).get<uint8_t>(), j.at(3).get<uint8_t>()};
}

// A shipped file is kept relative to the resources folder, so a kept list serves every checkout.
std::string KeptFile(const std::string& file) {
  if (file.empty()) return file;
  std::error_code ec;
  auto rel = std::filesystem::relative(file, io::Paths::ResourcesPath(), ec);
  // A path that climbs out with ".." lies outside the resources folder and is kept as given. One
  // inside, such as Art/a.png under it, becomes "Art/a.png", with forward slashes on every
  // platform.
  if (ec || rel.empty() || rel.native().rfind("..", 0) == 0) return file;
  return rel.generic_string();
}
std::string LoadedFile(const std::string& file) {
  // The reverse of KeptFile: an absolute path was never shortened, and an empty one must stay
  // empty because it means a placeholder.
  if (file.empty() || std::filesystem::path(file).is_absolute()) return file;
  return (std::filesystem::path(io::Paths::ResourcesPath()) / file).string();
}

}  // namespace

std::string DrawListToJson(const DrawList& list) {
  // Untouched defaults to compare with, so the writer need not repeat their values.
  const DrawCommand fresh;
  const TextRun freshRun;
  json out;
  out["size"] = json::array({list.size.x, list.size.y});
  out["contentScale"] = list.contentScale;
  out["clearColor"] = Of(list.clearColor);
  // One command a line: kept lists stay readable and their changes small.
  std::string head = out.dump();
  // Drops the closing brace of the header object, so the commands can be appended by hand; the
  // brace comes back in the last line.
  head.pop_back();
  std::string text = head + ",\"commands\":[";
  bool first = true;
  for (const DrawCommand& c : list.commands) {
    json j;
    j["kind"] = kKinds[static_cast<size_t>(c.kind)];
    const Affine& m = c.transform;
    // The identity is left out, and the reader then keeps the transform of a newly made command.
    if (m.a != 1 || m.b != 0 || m.c != 0 || m.d != 1 || m.tx != 0 || m.ty != 0)
      j["transform"] = json::array({m.a, m.b, m.c, m.d, m.tx, m.ty});
    j["rect"] = Of(c.rect);
    j["clip"] = Of(c.clip);
    j["color"] = Of(c.color);
    if (c.lineWidth != fresh.lineWidth) j["lineWidth"] = c.lineWidth;
    if (c.radius != fresh.radius) j["radius"] = c.radius;
    if (c.grayed) j["grayed"] = true;
    if (!c.name.empty()) j["name"] = c.name;
    if (!c.file.empty()) j["file"] = KeptFile(c.file);
    if (!SameRect(c.source, fresh.source)) j["source"] = Of(c.source);
    if (c.nineSlice) j["nineSlice"] = true;
    if (!SameRect(c.grid, fresh.grid)) j["grid"] = Of(c.grid);
    if (c.pivot.x != 0 || c.pivot.y != 0) j["pivot"] = json::array({c.pivot.x, c.pivot.y});
    if (!(c.outline == fresh.outline)) j["outline"] = Of(c.outline);
    // Alignment, wrapping and line spacing are written only along with runs; on a command without
    // text they come back as defaults.
    if (!c.runs.empty()) {
      json runs = json::array();
      for (const TextRun& r : c.runs) {
        json jr{{"text", r.text}, {"color", Of(r.color)}};
        if (r.size != freshRun.size) jr["size"] = r.size;
        if (r.bold) jr["bold"] = true;
        if (r.italic) jr["italic"] = true;
        if (r.underline) jr["underline"] = true;
        runs.push_back(std::move(jr));
      }
      j["runs"] = std::move(runs);
      // Stored as numbers, so reordering HAlign or VAlign would change the meaning of kept lists.
      j["align"] = static_cast<int>(c.align);
      j["valign"] = static_cast<int>(c.valign);
      if (!c.wrap) j["wrap"] = false;
      if (c.lineSpacing != 0) j["lineSpacing"] = c.lineSpacing;
    }
    // The separator goes in front of each command but the first, which leaves no trailing comma
    // for the parser to refuse.
    text += (first ? "\n" : ",\n") + j.dump();
    first = false;
  }
  return text + "\n]}\n";
}

std::optional<DrawList> DrawListFromJson(const std::string& text, std::string* error) {
  // Bad JSON, a missing required key and a wrong type all throw, and so end in the one handler
  // below; the half-built list is dropped.
  try {
    json in = json::parse(text);
    DrawList list;
    list.size = {in.at("size").at(0).get<float>(), in.at("size").at(1).get<float>()};
    list.contentScale = in.value("contentScale", 1.0f);
    if (in.contains("clearColor")) list.clearColor = RgbaOf(in["clearColor"]);
    for (const json& j : in.at("commands")) {
      std::string kind = j.at("kind").get<std::string>();
      // The position of the name in the table is the enum's value; running off its end means the
      // kind is unknown.
      size_t k = 0;
      while (k < kKinds.size() && kind != kKinds[k]) ++k;
      if (k == kKinds.size()) throw std::runtime_error("unknown kind \"" + kind + "\"");
      // The reference points into the list's vector and holds only until the next Add, so it is
      // not kept beyond this round.
      DrawCommand& c = list.Add(static_cast<DrawKind>(k));
      if (j.contains("transform")) {
        const json& t = j["transform"];
        c.transform = {t.at(0).get<float>(), t.at(1).get<float>(), t.at(2).get<float>(),
                       t.at(3).get<float>(), t.at(4).get<float>(), t.at(5).get<float>()};
      }
      c.rect = RectOf(j.at("rect"));
      c.clip = RectOf(j.at("clip"));
      c.color = RgbaOf(j.at("color"));
      // The fallback is the command's own default, the same one the writer compared with.
      c.lineWidth = j.value("lineWidth", c.lineWidth);
      c.radius = j.value("radius", c.radius);
      c.grayed = j.value("grayed", false);
      c.name = j.value("name", std::string());
      c.file = LoadedFile(j.value("file", std::string()));
      if (j.contains("source")) c.source = RectOf(j["source"]);
      c.nineSlice = j.value("nineSlice", false);
      if (j.contains("grid")) c.grid = RectOf(j["grid"]);
      if (j.contains("pivot")) c.pivot = {j["pivot"].at(0).get<float>(), j["pivot"].at(1).get<float>()};
      if (j.contains("outline")) c.outline = RgbaOf(j["outline"]);
      if (j.contains("runs")) {
        for (const json& jr : j["runs"]) {
          TextRun r;
          r.text = jr.at("text").get<std::string>();
          r.color = RgbaOf(jr.at("color"));
          r.size = jr.value("size", r.size);
          r.bold = jr.value("bold", false);
          r.italic = jr.value("italic", false);
          r.underline = jr.value("underline", false);
          c.runs.push_back(std::move(r));
        }
        // Held to the enum's three values before the cast: a 5 in the text becomes 2, the last
        // one.
        c.align = static_cast<HAlign>(std::clamp(j.value("align", 0), 0, 2));
        c.valign = static_cast<VAlign>(std::clamp(j.value("valign", 0), 0, 2));
        c.wrap = j.value("wrap", true);
        c.lineSpacing = j.value("lineSpacing", 0.0f);
      }
    }
    return list;
  } catch (const std::exception& e) {
    // The reason is optional: a caller that passes null learns of the failure from the empty
    // result alone.
    if (error) *error = std::string("not a draw list: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace engine::render
