/*
 * Sends each mail as a job on a worker thread and brings the outcome back to the main thread. Send
 * checks the message, lists a Job with a deadline and posts a closure that runs Transfer, which
 * composes the text and lets libcurl pull it through ReadUpload while Progress watches the abort
 * flag. A frame hook raises that flag through CheckTimeouts once a deadline passes, and the
 * destructor raises it for the jobs still listed. mutex_ guards jobs_, but active_ is a plain int,
 * so Send belongs on the main thread.
 */
#include "engine/net/Smtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/net/Worker.h"
#include "engine/serial/Base64.h"

namespace engine::net {
namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// An address as the envelope and the headers take it: no blanks, controls, brackets or commas,
// something on both sides of one "@".
bool PlainAddress(std::string_view a) {
  auto at = a.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == a.size() || a.find('@', at + 1) != a.npos)
    return false;
  return std::none_of(a.begin(), a.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return IsControl(c) || c == ' ' || c == '<' || c == '>' || c == ',' || c == '"' || c == '\\';
  });
}

// "Thu, 01 Jan 2026 00:00:00 +0000"
std::string MailDate(int64_t utcSeconds) {
  int64_t days = utcSeconds / 86400, secs = utcSeconds % 86400;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder. -1 gives
  // days 0 and secs -1, which the borrow turns into day -1 and 86399, that is 23:59:59 on 31
  // December 1969.
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  static const char* kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Day 0 was a Thursday; adding 7 keeps the index in range for negative days: -1 gives 6, Wed.
  const char* weekday = kDays[((days % 7) + 7) % 7];
  // Days since 1970-01-01 to a civil date (proleptic Gregorian).
  int64_t z = days + 719468;
  // An era is a 400-year cycle of 146097 days, and its years run from 1 March so that a leap day
  // comes last. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January, and
  // the year steps from 1969 to 1970.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d +0000", weekday, static_cast<int>(d),
                kMonths[m - 1], static_cast<int>(y), static_cast<int>(secs / 3600),
                static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
  return out;
}

// The length of the UTF-8 sequence starting with this byte (1 for a stray byte).
size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

struct Upload {
  std::string text;
  size_t at = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  // Returning 0 once the text is used up is what tells curl that the message is complete.
  size_t n = std::min(size * count, up->text.size() - up->at);
  std::copy_n(up->text.data() + up->at, n, buffer);
  up->at += n;
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

std::string EncodeHeaderText(std::string_view utf8) {
  std::string clean;
  clean.reserve(utf8.size());
  for (char ch : utf8)
    if (!IsControl(static_cast<unsigned char>(ch))) clean += ch;
  bool ascii =
      std::all_of(clean.begin(), clean.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // 900 leaves room for the header's name within the 998 characters a mail line may have.
  if (ascii && clean.size() <= 900) return clean;
  // Encoded words of at most 75 characters: 45 bytes of whole UTF-8 sequences each.
  std::string out;
  for (size_t i = 0; i < clean.size();) {
    size_t end = i;
    // 45 bytes become 60 base64 characters, 72 with the 12 around them. Characters are taken
    // whole: of sixteen 3-byte ones the first word holds fifteen and the next word one.
    while (end < clean.size()) {
      size_t len = std::min(SequenceLength(static_cast<unsigned char>(clean[end])), clean.size() - end);
      if (end + len - i > 45) break;
      end += len;
    }
    if (end == i) end = i + 1;
    auto bytes = reinterpret_cast<const uint8_t*>(clean.data() + i);
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + serial::Base64Encode({bytes, end - i}) + "?=";
    i = end;
  }
  return out;
}

std::string QuotedPrintable(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t lineLength = 0;
  auto put = [&](std::string_view piece) {
    // A soft break keeps each line within 76 characters, "=" included.
    if (lineLength + piece.size() > 75) {
      out += "=\r\n";
      lineLength = 0;
    }
    out += piece;
    lineLength += piece.size();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
      lineLength = 0;
      continue;
    }
    // A blank at the end of a line has to be encoded, since mail servers may strip it: "a" and a
    // blank before a line break become "a=20".
    bool lineEnd = i + 1 == text.size() || text[i + 1] == '\r' || text[i + 1] == '\n';
    bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
    if (literal) {
      char one[1] = {static_cast<char>(c)};
      put({one, 1});
    } else {
      char three[3] = {'=', hex[c >> 4], hex[c & 15]};
      put({three, 3});
    }
  }
  return out;
}

std::string ComposeMail(const MailMessage& message, int64_t utcSeconds) {
  std::string mail;
  mail += "Date: " + MailDate(utcSeconds) + "\r\n";
  mail += "From: " + EncodeHeaderText(message.from) + "\r\n";
  mail += "To: " + EncodeHeaderText(message.to) + "\r\n";
  mail += "Subject: " + EncodeHeaderText(message.subject) + "\r\n";
  mail += "MIME-Version: 1.0\r\n";
  mail += "Content-Type: text/plain; charset=utf-8\r\n";
  mail += "Content-Transfer-Encoding: quoted-printable\r\n";
  mail += "\r\n";
  mail += QuotedPrintable(message.body);
  mail += "\r\n";
  return mail;
}

SmtpSettings SmtpSettings::FromSettings() {
  SmtpSettings s;
  s.host = Settings::Get("mailHost");
  s.port = Settings::GetInt("mailPort", 25);
  s.user = Settings::Get("mailAccount");
  s.password = Settings::Secret("mailPassword").value_or("");
  s.caFile = Settings::Get("mailCaFile");
  return s;
}

// Shared by the list, the worker's closure and the frame hook; shared ownership keeps the flags
// alive for curl while the transfer runs.
struct SmtpClient::Job {
  std::atomic<bool> abort{false};
  std::atomic<bool> timedOut{false};
  double deadline = 0;  // unscaled App time
};

SmtpClient& SmtpClient::Current() {
  return App::Current().Singleton<SmtpClient>();
}

SmtpClient::SmtpClient() : app_(App::Current()), worker_(std::make_unique<Worker>("smtp")) {
  worker_->Start();
  hook_ = app_.AddPhaseHook(FramePhase::AfterSteps, [this] { CheckTimeouts(); });
}

SmtpClient::~SmtpClient() {
  // With the hook gone, each listed job is told to abort, so that Stop joins after curl's next
  // progress call and not after the whole exchange. Stop has to be called here: the worker's jobs
  // use activityMutex_ and ended_, which are declared after worker_ and so would be destroyed
  // before it.
  app_.RemovePhaseHook(hook_);
  {
    std::lock_guard lock(mutex_);
    for (auto& job : jobs_) job->abort = true;
  }
  worker_->Stop();
}

void SmtpClient::CheckTimeouts() {
  double now = app_.time().unscaledTime;
  std::lock_guard lock(mutex_);
  for (auto& job : jobs_) {
    if (now >= job->deadline && !job->abort) {
      // Set before abort, so the worker, once it sees the transfer abandoned, also sees why. The
      // deadline runs from Send, so time spent waiting in the queue counts too.
      job->timedOut = true;
      job->abort = true;
    }
  }
}

bool SmtpClient::Send(MailMessage message, SmtpSettings settings, Done done) {
  if (settings.host.empty()) {
    Log::Error("Mail not sent: no mail server is set (mailHost)");
    return false;
  }
  if (!PlainAddress(message.from) || !PlainAddress(message.to)) {
    Log::Error("Mail not sent: the sender or the recipient is no plain address (mailAccount, mailRecipient)");
    return false;
  }
  auto job = std::make_shared<Job>();
  job->deadline = app_.time().unscaledTime + settings.timeoutSeconds;
  // Read here and not on the worker, so the Date header shows when Send was called, however long
  // the job waits.
  int64_t now = app_.clock().UtcSeconds();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(job);
  }
  ++active_;
  worker_->Post([this, job, now, message = std::move(message), settings = std::move(settings),
                 done = std::move(done)]() mutable {
    MailResult result = Transfer(message, settings, now, job->abort);
    // Transfer reports every abort alike; the flag tells a time-out from a shutdown. A mail
    // accepted just as its deadline passed stays a success.
    if (!result.ok && job->timedOut) result.error = "the mail server did not answer in time";
    app_.PostToMainThread([this, job, result, done = std::move(done)] {
      {
        std::lock_guard lock(mutex_);
        jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), job), jobs_.end());
      }
      // Lowered before done runs, so inside done this send no longer counts in sending().
      --active_;
      if (result.ok) {
        Log::Debug("Mail sent");
      } else {
        Log::Error("Mail send failed: ", result.error);
      }
      if (done) done(result);
    });
    {
      // Counted after the result is queued for the main thread, so a caller woken in
      // WaitForActivity finds it already there.
      std::lock_guard lock(activityMutex_);
      ++ended_;
    }
    activity_.notify_all();
  });
  return true;
}

void SmtpClient::WaitForActivity(int timeoutMs) {
  std::unique_lock lock(activityMutex_);
  int seen = ended_;
  activity_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ended_ != seen; });
}

MailResult SmtpClient::Transfer(const MailMessage& message, const SmtpSettings& settings, int64_t utcSeconds,
                                const std::atomic<bool>& abort) {
  CURL* h = curl_easy_init();
  if (!h) return {false, "the mail transfer could not start"};
  std::string host = settings.host;
  // An IPv6 address needs brackets in a URL, or its colons would be confused with the one before
  // the port: ::1 becomes [::1].
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  std::string url = "smtp://" + host + ":" + std::to_string(settings.port);
  // curl keeps pointers to upload, rcpt, errors and abort, not copies, so they must live until
  // curl_easy_perform returns.
  Upload upload{ComposeMail(message, utcSeconds)};
  std::string from = "<" + message.from + ">";
  curl_slist* rcpt = curl_slist_append(nullptr, ("<" + message.to + ">").c_str());
  char errors[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
  // STARTTLS or nothing; the certificate and the host name are checked.
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());
  if (!settings.user.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, settings.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, settings.password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  // curl calls Progress only while this is 0; without it neither CheckTimeouts nor the destructor
  // could stop a stalled transfer.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &abort);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
  // A backstop for a main thread that stopped stepping frames; the frame-counted time-out comes first.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 300L);

  CURLcode code = curl_easy_perform(h);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(h);
  if (code == CURLE_OK) return {true, ""};
  if (code == CURLE_ABORTED_BY_CALLBACK) return {false, "the send was abandoned"};
  // curl does not fill the buffer for every failure; the general text for the code then takes its
  // place.
  return {false, errors[0] ? std::string(errors) : std::string(curl_easy_strerror(code))};
}

}  // namespace engine::net
