// The framework's static toolbox: conversions, time stamps, digests, the data folders, file
// copies, screenshots and image shrinking, version comparison, a weighted pick, and small string
// and scene-object helpers.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/image/Texture.h"

namespace engine::ui {
class GObject;
struct PolygonMesh;
}  // namespace engine::ui

namespace BaseFramework {

enum class StringSplitOptions { None, RemoveEmptyEntries };

class Util {
 public:
  // ---- conversions and identifiers ----
  // Standard conversions of a boxed value (integers, floating numbers rounded half to even,
  // booleans, decimal text; none reads as 0). A failed conversion throws std::invalid_argument
  // (bad text) or std::overflow_error (out of range), to the caller.
  static int32_t Int(const std::any& o);
  // To single precision, then to 2 decimal places, halves going to the even neighbour.
  static float Float(const std::any& o);
  static int64_t Long(const std::any& o);
  // The App's random source: [min, max) for integers, [min, max] for floats.
  static int Random(int min, int max);
  static float Random(float min, float max);
  // The part after the last "_", or the whole text.
  static std::string Uid(const std::string& uid);
  // length characters from "A"-"Z" and "0"-"9", drawn from the App's random source.
  static std::string RandomString(int length);
  // True when the text reads as a 32-bit integer (white space around and a sign allowed).
  static bool IsNumberic(std::string_view oText);
  // An absent text reads as 0: numeric.
  static bool IsNumberic(std::nullptr_t) { return true; }

  // ---- time stamps ----
  // Milliseconds since 1970-01-01 00:00 UTC, from the App's clock.
  static int64_t GetTime();
  // The Unix time in whole seconds of a local date and time (the App's clock's time zone).
  static int64_t GetTimeByDateTime(const engine::DateTime& datetime);

  // ---- Base64 and MD5 ----
  static std::string Base64Encode(std::string_view message);
  // Throws std::invalid_argument for text that is not Base64.
  static std::string Base64Decode(std::string_view message);
  // MD5 of the UTF-8 bytes, 32 lower-case hexadecimal digits.
  static std::string md5(std::string_view source);
  static std::string Md5Sign(std::string_view strToEncrypt) { return md5(strToEncrypt); }
  // MD5 of the file's bytes; throws std::runtime_error "md5file() fail, error:" + the cause.
  static std::string md5file(const std::string& file);
  // The same without throwing: "" with the message in *error.
  static std::string md5file(const std::string& file, std::string* error);

  // ---- data paths and environment (paths end with "/") ----
  // The persistent data folder + "/kelvarrow/", made when missing on every read.
  static std::string DataPath();
  // The shipped data folder + "/kelvarrow/" (read only; holds "game.zip").
  static std::string PreDataPath();
  static std::string GetRelativePath();
  static std::string AppContentPath();
  static int CheckRuntimeFile() { return 0; }
  static bool NetAvailable();
  static bool IsWifi();
  static bool CheckEnvironment() { return true; }

  // ---- text assets, through the resource manager (bundle map first, then the built-in resources) ----
  // Logs "GetTextAssetText Path:" + path. "" (logged) when there is no such asset.
  static std::string GetTextAssetText(const std::string& path);
  // Empty (logged) when there is no such asset.
  static std::vector<uint8_t> GetTextAssetBytes(const std::string& path);

  // ---- files ----
  // The whole file; "" (logged) when it cannot be read.
  static std::string GetFileText(const std::string& path);
  // Bytes; 0 when the file does not exist.
  static int64_t GetFileSize(const std::string& sFullName);
  // "1023.00 Byte", "1.50 K", "1.00 M", "2.00 G".
  static std::string CountSize(int64_t size);
  // Copies the folder tree below srcPath into tarPath (made when missing), skipping ".meta" and
  // ".DS_Store" files and linked folders; existing files are replaced. A missing source logs
  // "缺少源文件" and copies nothing.
  static void CopyFolder(const std::string& srcPath, const std::string& tarPath);
  // The files directly in srcPath (not the subfolders).
  static void CopyFile(const std::string& srcPath, const std::string& tarPath);

  // ---- screenshots and images ----
  // Writes the screen as "Screenshot.png" in the application data folder.
  static void CaptureScreenshot();
  // The whole screen (the rectangle is ignored) as a texture, also written as PNG to the
  // application data folder + "/Screenshot.png".
  static engine::image::Texture CaptureScreenshot2(int rectX = 0, int rectY = 0, int rectW = 0,
                                                   int rectH = 0);
  // Writes a JPEG copy of the picture at imagePath, its longer side at most 1200 pixels, named with
  // every ".png" replaced by "_min.jpg"; a path without ".png" gets "_min.jpg" appended, so the
  // copy never replaces the source. Unreadable input is logged and nothing is written.
  static void compressImage(const std::string& imagePath);
  static engine::image::Texture ScaleTexture(const engine::image::Texture& source, int targetWidth,
                                             int targetHeight);
  // The picture in the file, at its own size; a w × h black texture (logged) when unreadable.
  static engine::image::Texture ReadImg(const std::string& path, int width, int height);

  // ---- versions, network, weighted choice ----
  // The parts between "."; throws std::invalid_argument for a part that is no number.
  static std::vector<int32_t> ConvertVersion(const std::string& version);
  // True when newversion weighs more (first × 100 + second × 10 + third); both need three parts
  // (std::out_of_range otherwise).
  static bool CompareVersions(const std::string& oldversion, const std::string& newversion);
  // One ICMP echo with the payload "T", don't-fragment set; false (logged) on any failure.
  static bool Ping(const std::string& ip, int _timeout);
  // An index drawn with chances proportional to the weights, at a resolution of 1/1000.
  static int GetProbIdxFromArray(const std::vector<float>& prob);
  // The index the pick gives for the draw a (0 <= a < sum × 1000).
  static int ProbIdxForDraw(const std::vector<float>& prob, int a);

  // ---- strings ----
  static std::vector<std::string> SplitString(const std::string& text, const std::string& sp,
                                              StringSplitOptions option = StringSplitOptions::None);
  static bool StartsWith(const std::string& text, const std::string& start);
  static std::string Trim(const std::string& text, const std::string& rstr = "");
  // Every occurrence of text in text replaced by repstr: repstr. An empty text throws
  // std::invalid_argument.
  static std::string Replace(const std::string& text, const std::string& repstr);

  // ---- scene objects ----
  static engine::GameObject* Child(engine::GameObject* go, std::string_view subnode);
  static engine::GameObject* Child(engine::Transform* go, std::string_view subnode);
  static engine::GameObject* Peer(engine::GameObject* go, std::string_view subnode);
  static engine::GameObject* Peer(engine::Transform* go, std::string_view subnode);
  // Destroys every T on the object, then adds a fresh T; null when go is missing.
  template <class T>
  static T* Add(engine::GameObject* go);
  template <class T>
  static T* Add(engine::Transform* go) {
    return go ? Add<T>(go->gameObject()) : nullptr;
  }
  template <class T>
  static T* Get(engine::GameObject* go, std::string_view subnode) {
    engine::GameObject* child = Child(go, subnode);
    return child ? child->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* Get(engine::Transform* go, std::string_view subnode) {
    return go ? Get<T>(go->gameObject(), subnode) : nullptr;
  }
  template <class T>
  static T* Get(engine::Component* go, std::string_view subnode) {
    return go ? Get<T>(go->gameObject(), subnode) : nullptr;
  }
  // Destroys every child object, the last first.
  static void ClearChild(engine::Transform* go);
  static bool IsNull(const engine::Object* o) { return engine::IsNull(o); }
  static void ClearMemory();
  // For scripts: the polygon of a graph's drawing, or none (not a graph, or not a polygon).
  static engine::ui::PolygonMesh* LuaGetMeshFactory(engine::ui::GObject* obj);

  // ---- logging and script stubs ----
  static void Log(const std::string& str);
  static void LogWarning(const std::string& str);
  static void LogError(const std::string& str);
  static std::any CallMethod(const std::string& module, const std::string& func,
                             const std::vector<std::any>& args);
  static std::any CallMethod(const std::string& func, const std::vector<std::any>& args);
};

template <class T>
T* Util::Add(engine::GameObject* go) {
  if (!go) return nullptr;
  // At once, so the object answers with the new component from here on.
  for (T* old : go->GetComponents<T>()) engine::Object::DestroyImmediate(old);
  return go->AddComponent<T>();
}

}  // namespace BaseFramework
