#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/net/net_error.h"

namespace lumenar::net {
namespace {

constexpr const char* kSoname = "libcurl.so.4";

struct Loaded {
  CurlLibrary functions{};
  std::string failure;
};

template <typename F>
bool resolve(void* handle, const char* soname, const char* name, F& into, std::string& failure) {
  into = reinterpret_cast<F>(dlsym(handle, name));
  if (into == nullptr && failure.empty())
    failure = std::string("A biblioteca de comunicação ") + soname + " não tem a função " + name +
              "; atualize a instalação da libcurl";
  return into != nullptr;
}

Loaded load(const char* soname) {
  Loaded l;
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    l.failure = std::string("A biblioteca de comunicação ") + soname +
                " não foi encontrada; instale a libcurl (pacote libcurl4)" +
                (why != nullptr ? std::string(" (") + why + ")" : std::string());
    return l;
  }
  CurlLibrary& f = l.functions;
  std::string& e = l.failure;
  resolve(handle, soname, "curl_global_init", f.global_init, e);
  resolve(handle, soname, "curl_easy_init", f.easy_init, e);
  resolve(handle, soname, "curl_easy_cleanup", f.easy_cleanup, e);
  resolve(handle, soname, "curl_easy_setopt", f.easy_setopt, e);
  resolve(handle, soname, "curl_easy_getinfo", f.easy_getinfo, e);
  resolve(handle, soname, "curl_easy_perform", f.easy_perform, e);
  resolve(handle, soname, "curl_easy_send", f.easy_send, e);
  resolve(handle, soname, "curl_easy_recv", f.easy_recv, e);
  resolve(handle, soname, "curl_easy_strerror", f.easy_strerror, e);
  resolve(handle, soname, "curl_free", f.free, e);
  resolve(handle, soname, "curl_slist_append", f.slist_append, e);
  resolve(handle, soname, "curl_slist_free_all", f.slist_free_all, e);
  resolve(handle, soname, "curl_url", f.url, e);
  resolve(handle, soname, "curl_url_cleanup", f.url_cleanup, e);
  resolve(handle, soname, "curl_url_set", f.url_set, e);
  resolve(handle, soname, "curl_url_get", f.url_get, e);
  // The handle stays open for the life of the process: curl keeps global state.
  if (e.empty() && f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    e = std::string("A biblioteca de comunicação ") + soname + " não pôde ser iniciada";
  return l;
}

}  // namespace

std::string detail::loadFailure(const char* soname) { return load(soname).failure; }

const CurlLibrary& curlLibrary() {
  static const Loaded loaded = load(kSoname);
  if (!loaded.failure.empty()) throw NetError(loaded.failure);
  return loaded.functions;
}

}  // namespace lumenar::net
