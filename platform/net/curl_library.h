#pragma once
// The transfer library is opened on first use, not when the program starts:
// only mail and the web services need it, and linking it brings some twenty
// shared libraries that every start would otherwise load and relocate.
#include <curl/curl.h>

#include <string>

namespace lumenar::net {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_send) easy_send;
  decltype(&::curl_easy_recv) easy_recv;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_free) free;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
};

// The library, opened and initialised once; throws NetError with a clear text
// when it is not installed or lacks a function this program calls.
const CurlLibrary& curlLibrary();

namespace detail {
// What opening a library of that name as the transfer library says: empty
// when it opens whole (then it is initialised too), else the text
// curlLibrary() throws.
std::string loadFailure(const char* soname);
}  // namespace detail

}  // namespace lumenar::net
