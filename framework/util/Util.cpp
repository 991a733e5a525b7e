#include "framework/util/Util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/Paths.h"
#include "engine/net/Reachability.h"
#include "engine/ui/Widgets.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/FrameworkEnv.h"

namespace BaseFramework {
namespace {

namespace fs = std::filesystem;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimSpace(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Decimal integer text: white space around, one sign, digits. nullopt when it is not one; throws
// std::overflow_error when it is one but does not fit.
std::optional<int64_t> ParseInteger(std::string_view text, int64_t lo, int64_t hi) {
  // One sign at most is taken off; a second sign, a decimal point or a group separator then fails
  // the digit check, so "1.5" and "1,000" give nullopt.
  std::string_view s = TrimSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  // Magnitude in unsigned 64 bits; anything longer overflows.
  uint64_t mag = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), mag);
  if (ec == std::errc::result_out_of_range)
    throw std::overflow_error("Value was either too large or too small.");
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  if (negative) {
    // lo must be negative. -lo would overflow for the smallest int64, so the limit is built from
    // lo + 1: for int32 that is 2147483647 + 1 = 2147483648, the largest magnitude a negative
    // value may have.
    if (mag > static_cast<uint64_t>(-(lo + 1)) + 1)
      throw std::overflow_error("Value was either too large or too small.");
    // Negating mag - 1 and then subtracting 1 reaches the smallest int64 without overflow on the
    // way. Zero is split off because mag - 1 would wrap around.
    return mag == 0 ? 0 : -static_cast<int64_t>(mag - 1) - 1;
  }
  if (mag > static_cast<uint64_t>(hi)) throw std::overflow_error("Value was either too large or too small.");
  return static_cast<int64_t>(mag);
}

[[noreturn]] void BadFormat() {
  throw std::invalid_argument("Input string was not in a correct format.");
}

double ParseDouble(std::string_view text) {
  std::string_view s = TrimSpace(text);
  // from_chars accepts a minus sign but no plus sign.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // On a range error p still points past the whole number, so trailing text is rejected here
  // before the overflow check below.
  if (s.empty() || ec == std::errc::invalid_argument || p != s.data() + s.size()) BadFormat();
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v untouched here; the C locale's strtod tells overflow from underflow.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    v = strtod_l(std::string(s).c_str(), nullptr, cLocale);
    if (std::isinf(v)) throw std::overflow_error("Value was either too large or too small.");
  }
  return v;
}

// Rounds to the nearest integer, halves to even, and checks the range.
int64_t RoundChecked(double v, int64_t lo, int64_t hi) {
  if (!std::isfinite(v)) throw std::overflow_error("Value was either too large or too small.");
  // 2.5 becomes 2 and 3.5 becomes 4. The range is checked after rounding, so for int32 the value
  // 2147483647.5 rounds up to 2147483648 and throws.
  double r = std::nearbyint(v);  // the default rounding mode: to nearest, ties to even
  // hi + 1 as a double is exact for both widths, where hi itself rounds up to 2^63 for int64.
  if (r < static_cast<double>(lo) || r >= static_cast<double>(hi) + 1.0)
    throw std::overflow_error("Value was either too large or too small.");
  return static_cast<int64_t>(r);
}

// Converts by the exact type held: any_cast does no widening, so a type without its own line
// throws std::invalid_argument. An empty any and a null C string give 0. Floating values are
// rounded, but text must be a whole number: 4.7 gives 5, while "4.7" throws.
int64_t ToInteger(const std::any& o, int64_t lo, int64_t hi) {
  if (!o.has_value()) return 0;
  auto check = [&](int64_t v) {
    if (v < lo || v > hi) throw std::overflow_error("Value was either too large or too small.");
    return v;
  };
  if (auto* v = std::any_cast<int>(&o)) return check(*v);
  if (auto* v = std::any_cast<int64_t>(&o)) return check(*v);
  // Widened to 64 bits before the check, so 4000000000 throws for Int but passes for Long.
  if (auto* v = std::any_cast<uint32_t>(&o)) return check(*v);
  if (auto* v = std::any_cast<short>(&o)) return check(*v);
  if (auto* v = std::any_cast<bool>(&o)) return *v ? 1 : 0;
  if (auto* v = std::any_cast<float>(&o)) return RoundChecked(*v, lo, hi);
  if (auto* v = std::any_cast<double>(&o)) return RoundChecked(*v, lo, hi);
  if (auto* v = std::any_cast<uint64_t>(&o)) {
    // Compared as unsigned, because converting first could turn a huge value into a negative one
    // that passes the lower bound.
    if (*v > static_cast<uint64_t>(hi)) throw std::overflow_error("Value was either too large or too small.");
    return static_cast<int64_t>(*v);
  }
  std::string_view text;
  if (auto* s = std::any_cast<std::string>(&o))
    text = *s;
  else if (auto* c = std::any_cast<const char*>(&o))
    text = *c ? *c : "0";
  else
    throw std::invalid_argument(std::string("Unable to convert a value of type ") + o.type().name());
  auto v = ParseInteger(text, lo, hi);
  if (!v) BadFormat();
  return *v;
}

// The floating counterpart of ToInteger, with its own list of accepted types. Empty and null give
// 0, and text goes through ParseDouble, which throws on bad format or overflow.
double ToDouble(const std::any& o) {
  if (!o.has_value()) return 0;
  if (auto* v = std::any_cast<int>(&o)) return *v;
  if (auto* v = std::any_cast<int64_t>(&o)) return static_cast<double>(*v);
  if (auto* v = std::any_cast<float>(&o)) return *v;
  if (auto* v = std::any_cast<double>(&o)) return *v;
  if (auto* v = std::any_cast<bool>(&o)) return *v ? 1 : 0;
  if (auto* s = std::any_cast<std::string>(&o)) return ParseDouble(*s);
  if (auto* c = std::any_cast<const char*>(&o)) return *c ? ParseDouble(*c) : 0;
  throw std::invalid_argument(std::string("Unable to convert a value of type ") + o.type().name());
}

bool EndsWith(const std::string& s, std::string_view tail) {
  // The size test comes first, or the unsigned subtraction would wrap for a tail longer than s.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Fixed2(double v) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(2);
  out << v;
  return out.str();
}

}  // namespace

// ---- conversions and identifiers ----

int32_t Util::Int(const std::any& o) {
  // The narrowing cast loses nothing, as ToInteger has already held the value to the int32 range.
  return static_cast<int32_t>(
      ToInteger(o, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t Util::Long(const std::any& o) {
  return ToInteger(o, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

float Util::Float(const std::any& o) {
  double wide = ToDouble(o);
  // Beyond the float range the value is infinite (a plain cast would be undefined there).
  if (std::fabs(wide) > std::numeric_limits<float>::max())
    return wide > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  // Narrowed to float first, then rounded to two decimals in double, where the factor of 100
  // cannot overflow. Ties go to even: 0.125 gives 12.5, then 12, so 0.12, while 0.375 gives 0.38.
  // NaN passes through on the next line.
  double d = static_cast<float>(wide);
  if (!std::isfinite(d)) return static_cast<float>(d);
  return static_cast<float>(std::nearbyint(d * 100.0) / 100.0);
}

int Util::Random(int min, int max) {
  return engine::App::Current().random().Range(min, max);
}

float Util::Random(float min, float max) {
  return engine::App::Current().random().Range(min, max);
}

std::string Util::Uid(const std::string& uid) {
  // Keeps what follows the last underscore: "a_b_12" gives "12", "abc_" gives an empty string, and
  // text without an underscore comes back whole.
  size_t pos = uid.rfind('_');
  return pos == std::string::npos ? uid : uid.substr(pos + 1);
}

std::string Util::RandomString(int length) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string out;
  auto& random = engine::App::Current().random();
  // 36 is the 26 letters plus 10 digits of kChars and must change with it. A length of 0 or less
  // gives an empty string.
  for (int i = 0; i < length; ++i) out.push_back(kChars[random.Range(0, 36)]);
  return out;
}

bool Util::IsNumberic(std::string_view oText) {
  try {
    // True only for text that Int would accept: " -7 " passes, while "12.5", empty text and values
    // outside int32 do not, the last because the overflow is caught below.
    return ParseInteger(oText, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())
        .has_value();
  } catch (const std::exception&) {
    return false;
  }
}

// ---- time stamps ----

int64_t Util::GetTime() {
  return engine::App::Current().clock().UtcMillis();
}

// Reads dt as local time and returns seconds since 1970-01-01 UTC. GetTime instead passes on the
// clock's UtcMillis, so the two are not directly comparable.
int64_t Util::GetTimeByDateTime(const engine::DateTime& dt) {
  // Days from the civil date (proleptic Gregorian), then the zone's offset at that moment.
  int64_t y = dt.year - (dt.month <= 2 ? 1 : 0);
  // Years are counted from March, which puts the leap day at the end, and grouped into 400-year
  // eras of 146097 days. Subtracting 399 makes the division round down for negative years.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (dt.month + 9) % 12;
  // March is month 0. Five months from March make 153 days, so the formula gives the days before
  // month mp: 0, 31, 61 and so on.
  int64_t doy = (153 * mp + 2) / 5 + dt.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day number of 1970-01-01 in this count. That date has y 1969, era 4, yoe 369,
  // doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
  int64_t days = era * 146097 + doe - 719468;
  int64_t civil = days * 86400 + dt.hour * 3600 + dt.minute * 60 + dt.second;
  auto& clock = engine::App::Current().clock();
  // The offset depends on the UTC moment, which is not known yet. The inner call estimates it by
  // treating the local time as UTC; the outer call looks it up again at the corrected moment,
  // which matters near a clock change.
  int64_t offset = clock.LocalOffsetSeconds(civil - clock.LocalOffsetSeconds(civil));
  return civil - offset;
}

// ---- Base64 and MD5 ----

std::string Util::Base64Encode(std::string_view message) {
  // Each started group of 3 bytes takes 4 characters, and EVP_EncodeBlock adds a terminating zero,
  // hence the + 1. Five bytes need 8 + 1; the resize below drops the zero.
  std::string out(4 * ((message.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          static_cast<int>(message.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// Takes strict Base64 only: the length must be a multiple of 4, white space is refused, and "="
// may stand only in the last two places. The checks run up front because EVP_DecodeBlock tolerates
// surrounding white space. Bad input throws std::invalid_argument.
std::string Util::Base64Decode(std::string_view message) {
  auto bad = [] { throw std::invalid_argument("The input is not a valid Base-64 string."); };
  if (message.size() % 4 != 0) bad();
  size_t pad = 0;
  for (size_t i = 0; i < message.size(); ++i) {
    char c = message[i];
    bool alnum =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (c == '=') {
      if (i + 2 < message.size()) bad();
      ++pad;
    } else if (!alnum || pad > 0) {
      // Once a "=" has been seen, nothing but another "=" may follow, so "QQ=A" is refused.
      bad();
    }
  }
  if (message.empty()) return "";
  std::string out(message.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          static_cast<int>(message.size()));
  if (n < 0) bad();
  // EVP_DecodeBlock counts padding as decoded zero bytes. "QQ==" reports 3 bytes, and taking off
  // pad = 2 leaves the single byte "A".
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

std::string Util::md5(std::string_view source) {
  return engine::crypto::Md5Hex(source);
}

// Throws std::runtime_error when the file cannot be hashed; the overload with an error pointer
// turns that into an empty string and a message.
std::string Util::md5file(const std::string& file) {
  std::string error;
  auto digest = engine::crypto::Md5File(file, &error);
  if (!digest) throw std::runtime_error("md5file() fail, error:" + error);
  return engine::crypto::ToHex(*digest);
}

std::string Util::md5file(const std::string& file, std::string* error) {
  try {
    return md5file(file);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return "";
  }
}

// ---- data paths and environment ----

std::string Util::DataPath() {
  // Each call makes sure the folder exists, so a caller can write below the result at once. The
  // result ends in a slash, as names are appended to it directly.
  std::string path = Env::PersistentDataPath() + "/" + AppConst::AppName + "/";
  engine::io::MakeDirectories(path);
  return path;
}

std::string Util::PreDataPath() {
  return Env::StreamingAssetsPath() + "/" + AppConst::AppName + "/";
}

std::string Util::GetRelativePath() {
  return "file://" + Env::StreamingAssetsPath() + "/";
}

std::string Util::AppContentPath() {
  return Env::ApplicationDataPath() + "/StreamingAssets/";
}

bool Util::NetAvailable() {
  return engine::net::Reachability::Current() != engine::net::NetworkReachability::NotReachable;
}

bool Util::IsWifi() {
  return engine::net::Reachability::Current() == engine::net::NetworkReachability::ViaLocalAreaNetwork;
}

// ---- files ----

std::string Util::GetFileText(const std::string& path) {
  // An unreadable file and an empty one give the same empty string, so this cannot serve as an
  // existence test.
  return engine::io::ReadFile(path).value_or("");
}

int64_t Util::GetFileSize(const std::string& sFullName) {
  auto size = engine::io::FileExists(sFullName) ? engine::io::FileSize(sFullName) : std::nullopt;
  // Likewise, 0 means an empty file, a missing one or a size that could not be read.
  return size ? static_cast<int64_t>(*size) : 0;
}

// The unit is chosen before rounding: 1536 gives "1.50 K", and 1048575, one byte below the next
// unit, gives "1024.00 K". Negative sizes stay in the Byte branch.
std::string Util::CountSize(int64_t size) {
  const double k = 1024;
  if (size < 1024) return Fixed2(static_cast<double>(size)) + " Byte";
  if (size < 1024LL * 1024) return Fixed2(size / k) + " K";
  if (size < 1024LL * 1024 * 1024) return Fixed2(size / k / k) + " M";
  return Fixed2(size / k / k / k) + " G";
}

// Copies the files directly inside the folder srcPath, without going into subfolders; CopyFolder
// does that. tarPath is expected to exist, as it is not created here.
void Util::CopyFile(const std::string& srcPath, const std::string& tarPath) {
  std::error_code ec;
  for (fs::directory_iterator it(srcPath, ec), end; !ec && it != end; it.increment(ec)) {
    // A failed type query skips just this entry: increment sets ec afresh before the loop tests
    // it.
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (EndsWith(it->path().string(), ".meta") || name.find(".DS_Store") != std::string::npos) continue;
    // The target is the file's own name under tarPath, never a path the name could steer elsewhere.
    auto target = engine::io::SafeJoin(tarPath, name);
    if (!target) {
      engine::Log::Error("CopyFile: refused the name ", name);
      continue;
    }
    engine::io::CopyFileAtomic(it->path(), *target);
  }
  if (ec) engine::Log::Error("CopyFile: ", srcPath, ": ", ec.message());
}

void Util::CopyFolder(const std::string& srcPath, const std::string& tarPath) {
  if (!engine::io::DirectoryExists(srcPath)) {
    engine::Log::Error("缺少源文件");
    return;
  }
  // The target folder has to exist before CopyFile fills it. Each subfolder then repeats the same
  // two steps through the recursion, so empty folders are recreated too.
  engine::io::MakeDirectories(tarPath);
  CopyFile(srcPath, tarPath);
  std::error_code ec;
  for (fs::directory_iterator it(srcPath, ec), end; !ec && it != end; it.increment(ec)) {
    // Linked folders are not followed: a link back up the tree would copy without end.
    if (it->is_symlink(ec) || !it->is_directory(ec)) continue;
    auto target = engine::io::SafeJoin(tarPath, it->path().filename().string());
    if (!target) continue;
    CopyFolder(it->path().string(), target->string());
  }
}

// ---- screenshots and images ----

void Util::CaptureScreenshot() {
  CaptureScreenshot2();
}

// The four arguments are ignored and the whole screen is read. The same file is replaced on each
// call, and the texture is returned even when encoding or writing fails.
engine::image::Texture Util::CaptureScreenshot2(int, int, int, int) {
  engine::image::Texture shot = engine::image::ScreenCapture::ReadScreen();
  shot.Apply();
  std::string path = Env::ApplicationDataPath() + "/Screenshot.png";
  std::string error;
  if (auto png = engine::image::EncodeToPNG(shot, &error)) {
    if (engine::io::WriteFileAtomic(
            path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())))
      engine::Log::Debug("截屏了一张图片: ", path);
  } else {
    engine::Log::Error("CaptureScreenshot2: ", error);
  }
  return shot;
}

void Util::compressImage(const std::string& imagePath) {
  auto bytes = engine::io::ReadFileBytes(imagePath);
  if (!bytes) return;
  engine::image::Texture source(engine::image::ScreenCapture::width(), engine::image::ScreenCapture::height(),
                                engine::image::PixelFormat::RGB24, true);
  std::string error;
  if (!source.LoadImage(*bytes, &error)) {
    engine::Log::Error("compressImage: ", imagePath, ": ", error);
    return;
  }
  // Limits the longer side to 1200 and never enlarges: 2400 x 1200 gets a scale of 0.5 and becomes
  // 1200 x 600.
  float scale = std::min(1200.0f / static_cast<float>(std::max(source.width(), source.height())), 1.0f);
  // Truncation could reach 0 for a very narrow picture, so each side is kept at 1 or more: 5000 x
  // 2 becomes 1200 x 1.
  int w = std::max(1, static_cast<int>(source.width() * scale));
  int h = std::max(1, static_cast<int>(source.height() * scale));
  engine::image::Texture small = ScaleTexture(source, w, h);
  auto jpg = engine::image::EncodeToJPG(small, 75, &error);
  if (!jpg) {
    engine::Log::Error("compressImage: ", error);
    return;
  }
  std::string target = imagePath;
  // "a.png" becomes "a_min.jpg". The step of 8 is the length of the inserted text, so the search
  // resumes after it.
  for (size_t pos = 0; (pos = target.find(".png", pos)) != std::string::npos; pos += 8)
    target.replace(pos, 4, "_min.jpg");
  // Without a ".png" the name would not change and the copy would overwrite the source.
  if (target == imagePath) target += "_min.jpg";
  engine::io::WriteFileAtomic(target,
                              std::string_view(reinterpret_cast<const char*>(jpg->data()), jpg->size()));
}

engine::image::Texture Util::ScaleTexture(const engine::image::Texture& source, int targetWidth,
                                          int targetHeight) {
  engine::image::Texture result(targetWidth, targetHeight, source.format(), true);
  // Widened to size_t before multiplying, so a large picture does not overflow int.
  std::vector<engine::image::Color> pixels(static_cast<size_t>(result.width()) * result.height());
  int tw = result.width(), th = result.height();
  for (size_t i = 0; i < pixels.size(); ++i) {
    int col = static_cast<int>(i % tw);
    int row = static_cast<int>(i / tw);
    // Pixels are stored row by row and sampled at fractions of the size: a width of 4 reads at 0,
    // 0.25, 0.5 and 0.75.
    pixels[i] = source.GetPixelBilinear(static_cast<float>(col) / tw, static_cast<float>(row) / th);
  }
  result.SetPixels(pixels);
  result.Apply();
  return result;
}

engine::image::Texture Util::ReadImg(const std::string& path, int width, int height) {
  engine::image::Texture t(width, height);
  auto bytes = engine::io::ReadFileBytes(path);
  std::string error;
  // A missing file is passed over silently, while one that does not decode is logged. In both
  // cases the caller still gets a texture.
  if (bytes && !t.LoadImage(*bytes, &error)) engine::Log::Error("ReadImg: ", path, ": ", error);
  return t;
}

// ---- versions, network, weighted choice ----

std::vector<int32_t> Util::ConvertVersion(const std::string& version) {
  std::vector<int32_t> parts;
  for (const std::string& part : SplitString(version, ".")) {
    auto v = ParseInteger(part, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // A part that is not a whole number, like "2b", throws std::invalid_argument; one beyond int32
    // throws std::overflow_error inside ParseInteger.
    if (!v) BadFormat();
    parts.push_back(static_cast<int32_t>(*v));
  }
  return parts;
}

bool Util::CompareVersions(const std::string& oldversion, const std::string& newversion) {
  auto a = ConvertVersion(oldversion);
  auto b = ConvertVersion(newversion);
  if (a.size() < 3 || b.size() < 3) throw std::out_of_range("Index was outside the bounds of the array.");
  // 64-bit weights: large parts must not overflow.
  auto weigh = [](const std::vector<int32_t>& v) { return int64_t{v[0]} * 100 + int64_t{v[1]} * 10 + v[2]; };
  // 1.2.3 weighs 123 and 1.3.0 weighs 130, so that pair gives true. Equal weights give false, and
  // parts after the third are ignored.
  return weigh(a) < weigh(b);
}

// Sends one echo request and blocks for up to _timeout milliseconds. Each failure is logged and
// gives false. ip must be a numeric IPv4 address, as no name lookup is done.
bool Util::Ping(const std::string& ip, int _timeout) {
  engine::Log::Debug(ip, "<<<<<<<<<<<<<<<<Ping");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  if (inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) {
    engine::Log::Error("Ping ", ip, ": not an IPv4 address");
    return false;
  }
  // An unprivileged ICMP socket; the kernel fills in the identifier and checks the reply.
  int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) {
    engine::Log::Error("Ping ", ip, ": ", std::strerror(errno));
    return false;
  }
  // Sets the don't-fragment flag on the request.
  int pmtu = IP_PMTUDISC_DO;
  setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &pmtu, sizeof pmtu);
  unsigned char packet[sizeof(icmphdr) + 1] = {};
  auto* hdr = reinterpret_cast<icmphdr*>(packet);
  hdr->type = ICMP_ECHO;
  hdr->un.echo.sequence = htons(1);
  packet[sizeof(icmphdr)] = 'T';
  bool ok = false;
  if (sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
    engine::Log::Error("Ping ", ip, ": ", std::strerror(errno));
  } else {
    pollfd p{fd, POLLIN, 0};
    // poll takes a negative timeout as waiting without end, so it is raised to 0.
    int ready = poll(&p, 1, std::max(0, _timeout));
    unsigned char reply[256];
    // recv returns -1 on failure. The cast keeps the comparison signed; against an unsigned size,
    // -1 would count as a huge length and pass.
    if (ready > 0 && recv(fd, reply, sizeof reply, 0) >= static_cast<ssize_t>(sizeof(icmphdr))) {
      // This kind of socket delivers the reply without its IP header, so the ICMP header is at the
      // start of the buffer.
      ok = reinterpret_cast<icmphdr*>(reply)->type == ICMP_ECHOREPLY;
    } else {
      engine::Log::Error("Ping ", ip, ": ", ready == 0 ? "timed out" : "no reply");
    }
  }
  close(fd);
  return ok;
}

int Util::ProbIdxForDraw(const std::vector<float>& prob, int a) {
  // a counts thousandths along the weights laid end to end. With weights 0.2, 0.5 and 0.3, a = 450
  // is 0.45, which falls between 0.2 and 0.7 and gives index 1.
  float x = static_cast<float>(a) / 1000.0f;
  float low = 0;
  for (size_t i = 0; i < prob.size(); ++i) {
    float high = low + prob[i];
    // The upper end is excluded, so a weight of 0 covers nothing and is never matched here. A draw
    // beyond the sum, or an empty list, falls through to index 0.
    if (low <= x && x < high) return static_cast<int>(i);
    low = high;
  }
  return 0;
}

int Util::GetProbIdxFromArray(const std::vector<float>& prob) {
  float sum = 0;
  for (float p : prob) sum += p;
  // The weights need not add up to 1: 2 and 3 give a bound of 5000, and a draw of 2500 is 2.5, in
  // the second weight's stretch.
  double bound = static_cast<double>(sum) * 1000.0;
  int limit = 0;
  // The bound is capped because converting a double beyond int's range is undefined. Below 1 the
  // limit stays 0 and the draw is fixed at 0.
  if (bound >= 1)
    limit =
        bound >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(bound);
  int a = limit > 0 ? engine::App::Current().random().Range(0, limit) : 0;
  return ProbIdxForDraw(prob, a);
}

// ---- strings ----

std::vector<std::string> Util::SplitString(const std::string& text, const std::string& sp,
                                           StringSplitOptions option) {
  std::vector<std::string> parts;
  auto add = [&](std::string part) {
    if (option == StringSplitOptions::None || !part.empty()) parts.push_back(std::move(part));
  };
  // An empty separator matches everywhere without moving start forward, so the loop below would
  // never end; the text is passed on whole instead.
  if (sp.empty()) {
    add(text);
    return parts;
  }
  size_t start = 0;
  // "a,,b" split at "," gives "a", "" and "b" with None; with the other option add drops the empty
  // part.
  for (size_t pos; (pos = text.find(sp, start)) != std::string::npos; start = pos + sp.size())
    add(text.substr(start, pos - start));
  add(text.substr(start));
  return parts;
}

bool Util::StartsWith(const std::string& text, const std::string& start) {
  // Searching backwards from position 0 tests that position alone, so a mismatch does not scan the
  // rest of the text. An empty start matches.
  return text.rfind(start, 0) == 0;
}

std::string Util::Trim(const std::string& text, const std::string& rstr) {
  if (rstr.empty()) return std::string(TrimSpace(text));
  // rstr is a set of characters, not a word: trimming "xxabyx" with "xy" leaves "ab". An empty set
  // means white space, handled above.
  size_t b = text.find_first_not_of(rstr);
  if (b == std::string::npos) return "";
  size_t e = text.find_last_not_of(rstr);
  return text.substr(b, e - b + 1);
}

std::string Util::Replace(const std::string& text, const std::string& repstr) {
  if (text.empty()) throw std::invalid_argument("String cannot be of zero length.");
  return repstr;
}

// ---- scene objects ----

engine::GameObject* Util::Child(engine::GameObject* go, std::string_view subnode) {
  return go ? Child(go->transform(), subnode) : nullptr;
}

engine::GameObject* Util::Child(engine::Transform* go, std::string_view subnode) {
  if (!go) return nullptr;
  engine::Transform* t = go->Find(subnode);
  return t ? t->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(engine::GameObject* go, std::string_view subnode) {
  return go ? Peer(go->transform(), subnode) : nullptr;
}

engine::GameObject* Util::Peer(engine::Transform* go, std::string_view subnode) {
  // An object at the root has no parent and so no peers; the result is null, as for a null
  // argument.
  if (!go || !go->parent()) return nullptr;
  return Child(go->parent(), subnode);
}

void Util::ClearChild(engine::Transform* go) {
  if (!go) return;
  // Runs from the last child to the first, so the indexes still to come stay valid even if a child
  // leaves the list at once.
  for (int i = go->childCount() - 1; i >= 0; --i) engine::Object::Destroy(go->GetChild(i)->gameObject());
}

void Util::ClearMemory() {
  // Nothing is collected here: memory is owned, not garbage collected. Shared resources that
  // nothing holds any more are dropped by the resource cache itself.
}

engine::ui::PolygonMesh* Util::LuaGetMeshFactory(engine::ui::GObject* obj) {
  // Null for a null object, for one that is not a graph, and whenever the graph gives no polygon,
  // so callers must check the result.
  engine::ui::GGraph* graph = obj ? obj->asGraph() : nullptr;
  return graph ? graph->polygon() : nullptr;
}

// ---- logging and script stubs ----

void Util::Log(const std::string& str) {
  engine::Log::Debug(str);
}
void Util::LogWarning(const std::string& str) {
  engine::Log::Warning(str);
}
void Util::LogError(const std::string& str) {
  engine::Log::Error(str);
}

std::any Util::CallMethod(const std::string&, const std::string&, const std::vector<std::any>&) {
  return {};
}
std::any Util::CallMethod(const std::string&, const std::vector<std::any>&) {
  return {};
}

}  // namespace BaseFramework
