// libcurl opened when the first transfer needs it, not when the process starts: linked directly it
// brings some two dozen libraries (TLS, Kerberos, LDAP, SSH, IDN, ...) whose loading and relocation
// every run paid, even the runs that never touch the network (bot runs, --help). The functions the
// engine calls are defined here and forward to the library; when it cannot be opened, each fails as
// libcurl fails (an init gives null, a call CURLE_FAILED_INIT) and the reason is logged once.
#define CURL_DISABLE_TYPECHECK  // the type-checking macros would rename the definitions below
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

#include "engine/core/Log.h"

namespace {

struct Curl {
  bool ok = false;
  CURLcode (*global_init)(long);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  const char* (*easy_strerror)(CURLcode);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
};

template <class F>
bool Find(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(::dlsym(lib, name));
  return out != nullptr;
}

const Curl& Lib() {
  static const Curl curl = [] {
    Curl c{};
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = ::dlerror();
      engine::Log::Error("libcurl cannot be opened (", why ? why : "unknown reason", "): no network");
      return c;
    }
    c.ok = Find(lib, "curl_global_init", c.global_init) && Find(lib, "curl_slist_append", c.slist_append) &&
           Find(lib, "curl_slist_free_all", c.slist_free_all) &&
           Find(lib, "curl_easy_strerror", c.easy_strerror) && Find(lib, "curl_easy_init", c.easy_init) &&
           Find(lib, "curl_easy_setopt", c.easy_setopt) && Find(lib, "curl_easy_perform", c.easy_perform) &&
           Find(lib, "curl_easy_cleanup", c.easy_cleanup) && Find(lib, "curl_easy_getinfo", c.easy_getinfo) &&
           Find(lib, "curl_multi_init", c.multi_init) &&
           Find(lib, "curl_multi_add_handle", c.multi_add_handle) &&
           Find(lib, "curl_multi_remove_handle", c.multi_remove_handle) &&
           Find(lib, "curl_multi_poll", c.multi_poll) && Find(lib, "curl_multi_perform", c.multi_perform) &&
           Find(lib, "curl_multi_cleanup", c.multi_cleanup) &&
           Find(lib, "curl_multi_info_read", c.multi_info_read);
    if (!c.ok) engine::Log::Error("libcurl lacks a function the engine calls: no network");
    return c;
  }();
  return curl;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  return Lib().ok ? Lib().global_init(flags) : CURLE_FAILED_INIT;
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
  return Lib().ok ? Lib().slist_append(list, data) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (Lib().ok) Lib().slist_free_all(list);
}

const char* curl_easy_strerror(CURLcode code) {
  return Lib().ok ? Lib().easy_strerror(code) : "libcurl could not be opened";
}

CURL* curl_easy_init() {
  return Lib().ok ? Lib().easy_init() : nullptr;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  if (!Lib().ok) return CURLE_FAILED_INIT;
  // The one argument's type follows from the option's number, as libcurl itself reads it.
  va_list ap;
  va_start(ap, option);
  CURLcode r;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    r = Lib().easy_setopt(curl, option, va_arg(ap, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    r = Lib().easy_setopt(curl, option, va_arg(ap, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using Function = void (*)();
    r = Lib().easy_setopt(curl, option, va_arg(ap, Function));
  } else if (option < CURLOPTTYPE_BLOB) {
    r = Lib().easy_setopt(curl, option, va_arg(ap, curl_off_t));
  } else {
    r = Lib().easy_setopt(curl, option, va_arg(ap, void*));
  }
  va_end(ap);
  return r;
}

CURLcode curl_easy_perform(CURL* curl) {
  return Lib().ok ? Lib().easy_perform(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
  if (Lib().ok) Lib().easy_cleanup(curl);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  if (!Lib().ok) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, info);
  CURLcode r = Lib().easy_getinfo(curl, info, va_arg(ap, void*));  // always a place to write to
  va_end(ap);
  return r;
}

CURLM* curl_multi_init() {
  return Lib().ok ? Lib().multi_init() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  return Lib().ok ? Lib().multi_add_handle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  return Lib().ok ? Lib().multi_remove_handle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs,
                          int* numfds) {
  return Lib().ok ? Lib().multi_poll(multi, extra, extraCount, timeoutMs, numfds) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  return Lib().ok ? Lib().multi_perform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  return Lib().ok ? Lib().multi_cleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
  return Lib().ok ? Lib().multi_info_read(multi, queued) : nullptr;
}

}  // extern "C"
