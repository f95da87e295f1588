// Site: the web edition's files (the folder scripts/web.sh --build-only writes), read once at start
// into memory and answered from there: each with its type, its gzip form (the precompressed
// "NAME.gz" beside it, else compressed here once), a strong ETag, cache headers that fit the
// service worker's versioning, and a Content-Security-Policy that allows the page's own inline
// script and style by their hashes and nothing from elsewhere.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "server/http_server.h"

class Site {
 public:
  // Caps on what a folder may hold; a folder past them is refused, not served in part.
  static constexpr uint64_t kFileBytes = 64ull << 20;
  static constexpr uint64_t kTotalBytes = 256ull << 20;
  static constexpr int kFiles = 1'000;

  // Reads folder (regular files only; links and special files are left out and named in the log).
  bool Load(const std::string& folder, std::string& error);
  bool Empty() const { return files_.empty(); }

  // GET or HEAD of a path ("/" is "/index.html"); 404, 405 and 304 as HTTP has them.
  HttpResponse Answer(const HttpRequest& request) const;

  // The policy every answer carries, the page's answers with their inline parts' hashes.
  std::string SecurityPolicy() const;

 private:
  struct File {
    std::string type;
    std::string bytes;
    std::string gzip;  // empty: served as it is
    std::string etag;
    bool immutable = false;
  };
  bool Add(const std::string& name, std::string bytes, std::string gzip, std::string& error);

  std::map<std::string, File> files_;
  std::string inline_hashes_;  // 'sha256-...' of every inline script and style of the HTML files
};

// Headers every answer of the server carries (the policy, no sniffing, no framing, no referrer).
void AddSecurityHeaders(HttpResponse& response, const std::string& policy);
