/*
 * Serves a folder of files from memory. Load lists the folder, reads each file within the caps and
 * hands it to Add, which works out its type, gzip form, ETag and caching and collects the hashes
 * of inline code in HTML pages. Answer then looks a request up in that map without touching the
 * disk, and SecurityPolicy turns the collected hashes into one policy for all pages. Load has to
 * run first, since it clears and refills the state that both read.
 */
#include "server/site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <regex>
#include <set>
#include <vector>

#include "server/digest.h"
#include "server/server_log.h"

namespace http = boost::beast::http;
namespace fs = std::filesystem;

namespace {
// compress is false for formats that are compressed already, where gzip would gain next to
// nothing.
struct TypeOf {
  const char* extension;
  const char* type;
  bool compress;
};
constexpr TypeOf kTypes[] = {
    {".html", "text/html; charset=utf-8", true},
    {".js", "text/javascript; charset=utf-8", true},
    {".mjs", "text/javascript; charset=utf-8", true},
    {".css", "text/css; charset=utf-8", true},
    {".json", "application/json", true},
    {".webmanifest", "application/manifest+json", true},
    {".wasm", "application/wasm", true},
    {".data", "application/octet-stream", true},
    {".txt", "text/plain; charset=utf-8", true},
    {".svg", "image/svg+xml", true},
    {".png", "image/png", false},
    {".jpg", "image/jpeg", false},
    {".ico", "image/x-icon", true},
    {".woff2", "font/woff2", false},
};

const TypeOf* TypeOfName(const std::string& name) {
  for (const TypeOf& type : kTypes) {
    const std::string extension = type.extension;
    // The end of the name is compared with case, so "/a.PNG" has no type here and Add falls back
    // to application/octet-stream.
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      return &type;
    }
  }
  return nullptr;
}

// A name a request may ask for: letters, digits and ._- between slashes, no part starting with a dot.
bool PlainName(const std::string& name) {
  static const std::regex kPlain("(/[A-Za-z0-9_-][A-Za-z0-9._-]*)+");
  // The length is checked first, which bounds what the expression has to work through. "/a/b.js"
  // passes; "/", "/../x" and "/a//b" do not. Load applies the same test, so a stored name is one
  // that a request can ask for.
  return name.size() <= 200 && std::regex_match(name, kPlain);
}

// Reads a regular file whole, at most cap bytes, without following a link or waiting on a FIFO.
bool ReadRegular(const fs::path& path, uint64_t cap, std::string& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path.string();
    return false;
  }
  struct stat info {};
  // The checks are made on the open descriptor and not on the path, so they hold for the very file
  // that is read, even if the path was replaced since the folder was listed.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= cap;
  if (!ok) {
    error = path.string() + " is not a regular file of at most " + std::to_string(cap) + " bytes";
  }
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // A read may return less than was asked for, so it repeats until the size is reached. A file
    // that shrank meanwhile ends the loop early and is an error, rather than being served with
    // zeros at its end.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) {
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    ok = got == bytes.size();
    if (!ok) {
      error = "cannot read " + path.string() + " whole";
    }
  }
  ::close(fd);
  return ok;
}

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  // 15 is the largest window, and the added 16 makes zlib write a gzip header and trailer instead
  // of its own.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  // deflateBound gives the largest size the output can have, so a single deflate call with
  // Z_FINISH is enough. An empty result stands for failure, and Add then keeps no gzip form.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

// The hashes of the page's inline scripts and styles and its event-handler attributes, which the
// policy names one by one instead of allowing inline code at large.
std::string InlineHashes(const std::string& html) {
  // Each entry is a kind letter (s style, j script, h handler) followed by the quoted hash, and
  // the set drops repeats. Base64 has no spaces, so SecurityPolicy can split the joined text at
  // them.
  std::set<std::string> hashes;
  // The \1 makes a block end at the closing tag of its own kind, and [\s\S] is used because a dot
  // would stop at a line break.
  static const std::regex kBlock("<(script|style)(\\s[^>]*)?>([\\s\\S]*?)</\\1>", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kBlock); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[2].str();
    if (attributes.find("src") == std::string::npos) {
      // The hash covers the exact text between the tags, whitespace included, as the browser
      // computes it.
      hashes.insert(std::string((*it)[1].str() == "style" ? "s" : "j") + "'sha256-" + Sha256Base64((*it)[3].str()) +
                    "'");
    }
  }
  static const std::regex kHandler("\\son[a-z]+=\"([^\"]*)\"", std::regex::icase);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kHandler); it != std::sregex_iterator(); ++it) {
    hashes.insert("h'sha256-" + Sha256Base64((*it)[1].str()) + "'");
  }
  std::string text;
  for (const std::string& hash : hashes) {
    text += hash + " ";
  }
  return text;
}

bool AcceptsGzip(const HttpRequest& request) {
  const auto found = request.find(http::field::accept_encoding);
  if (found == request.end()) {
    return false;
  }
  // The closing lookahead leaves the comma unread, so the next entry can begin its match with it.
  // Group 4 is the q value: "gzip;q=0.5" accepts, "br, gzip;q=0" does not.
  static const std::regex kGzip("(^|,)\\s*(gzip|\\*)\\s*(;\\s*q\\s*=\\s*([0-9.]+))?\\s*(?=,|$)", std::regex::icase);
  const std::string value(found->value());
  for (auto it = std::sregex_iterator(value.begin(), value.end(), kGzip); it != std::sregex_iterator(); ++it) {
    if (!(*it)[4].matched || std::strtod((*it)[4].str().c_str(), nullptr) > 0) {
      return true;
    }
  }
  return false;
}

bool EtagMatches(const HttpRequest& request, const std::string& etag) {
  const auto found = request.find(http::field::if_none_match);
  if (found == request.end()) {
    return false;
  }
  const std::string_view value(found->value().data(), found->value().size());
  // The header may list several tags or mark them W/, which a search for the text covers. The
  // tag's quotes are part of the search, so "12ab" is not found inside "12ab-gz".
  return value == "*" || value.find(etag) != std::string_view::npos;
}
}  // namespace

bool Site::Add(const std::string& name, std::string bytes, std::string gzip, std::string& error) {
  const TypeOf* type = TypeOfName(name);
  File file;
  file.type = type ? type->type : "application/octet-stream";
  // A precompressed form beside the file is served as it is; one made here only when it saves.
  if (!gzip.empty()) {
    file.gzip = std::move(gzip);
  } else if (type && type->compress && bytes.size() >= 256) {
    gzip = Gzip(bytes);
    // Kept only when it saves at least a tenth: for 1000 bytes a form of 900 is kept and one of
    // 901 is not.
    if (!gzip.empty() && gzip.size() * 10 <= bytes.size() * 9) {
      file.gzip = std::move(gzip);
    }
  }
  // Taken from the plain bytes, so it must come before they are moved into the file below, as must
  // the inline hashes.
  file.etag = "\"" + Sha256Hex(bytes).substr(0, 20) + "\"";
  // Eight or more lowercase hex digits between a dot or dash and the extension count as a content
  // hash: "/app-0123abcd.js" matches, "/app.js" does not. Such a name promises browsers that its
  // content will not change.
  static const std::regex kVersioned(".*[.-][0-9a-f]{8,}\\.[A-Za-z0-9]+$");
  file.immutable = std::regex_match(name, kVersioned);
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) {
    inline_hashes_ += InlineHashes(bytes);
  }
  file.bytes = std::move(bytes);
  if (!files_.emplace(name, std::move(file)).second) {
    error = "two files named " + name;
    return false;
  }
  return true;
}

bool Site::Load(const std::string& folder, std::string& error) {
  files_.clear();
  inline_hashes_.clear();
  std::error_code code;
  // Links in the path of the folder itself are resolved here, so the folder may be given through
  // one. Links inside it are not followed.
  const fs::path top = fs::canonical(folder, code);
  if (code || !fs::is_directory(top)) {
    error = "no site folder at " + folder;
    return false;
  }
  std::vector<std::string> names;
  fs::recursive_directory_iterator it(top, fs::directory_options::none, code);
  for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
    // symlink_status describes the link and not its target, so a linked file is not regular and is
    // left out with a log line.
    const fs::file_status status = it->symlink_status();
    if (fs::is_directory(status)) {
      continue;
    }
    const std::string name = "/" + fs::relative(it->path(), top).generic_string();
    if (!fs::is_regular_file(status) || !PlainName(name)) {
      ServerLog::Write("site_file_left_out", {{"file", name}, {"why", "not a regular file with a plain name"}});
      continue;
    }
    names.push_back(name);
    // Checked while listing, so a folder with too many files is refused before any of them is
    // read.
    if (static_cast<int>(names.size()) > kFiles) {
      error = "the site folder holds more than " + std::to_string(kFiles) + " files";
      return false;
    }
  }
  if (code) {
    error = "cannot read the site folder: " + code.message();
    return false;
  }
  const std::set<std::string> present(names.begin(), names.end());
  uint64_t total = 0;
  for (const std::string& name : names) {
    const bool precompressed = name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
    // "/app.js.gz" is skipped when "/app.js" is there and is read below as its second form.
    // Without that partner it is a file of its own.
    if (precompressed && present.count(name.substr(0, name.size() - 3))) {
      continue;  // the gzip form of a file beside it
    }
    std::string bytes;
    std::string gzip;
    // The leading slash has to go: joining an absolute path to top would replace top instead of
    // extending it.
    if (!ReadRegular(top / name.substr(1), kFileBytes, bytes, error)) {
      return false;
    }
    if (present.count(name + ".gz") && !ReadRegular(top / (name.substr(1) + ".gz"), kFileBytes, gzip, error)) {
      return false;
    }
    total += bytes.size() + gzip.size();
    // Counts both forms as read from the folder; the gzip forms that Add makes itself are not in
    // the total. The shift by 20 in the message turns bytes into units of 1,048,576.
    if (total > kTotalBytes) {
      error = "the site folder holds more than " + std::to_string(kTotalBytes >> 20) + " MB";
      return false;
    }
    if (!Add(name, std::move(bytes), std::move(gzip), error)) {
      return false;
    }
  }
  ServerLog::Write("site_loaded", {{"folder", top.string()}, {"files", files_.size()}, {"bytes", total}});
  return true;
}

std::string Site::SecurityPolicy() const {
  std::string scripts;
  std::string styles;
  bool handlers = false;
  for (std::size_t start = 0; start < inline_hashes_.size();) {
    const std::size_t end = inline_hashes_.find(' ', start);
    // Skips the kind letter at start and stops before the space. Every entry ends with one, so end
    // is always found.
    const std::string hash = inline_hashes_.substr(start + 1, end - start - 1);
    const char kind = inline_hashes_[start];
    if (kind == 's') {
      styles += " " + hash;
    } else {
      scripts += " " + hash;
      // Browsers apply hashes to event-handler attributes only with 'unsafe-hashes', so it is
      // added just when a page has such a handler.
      handlers = handlers || kind == 'h';
    }
    start = end + 1;
  }
  return "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'" + std::string(handlers ? " 'unsafe-hashes'" : "") +
         scripts + "; style-src 'self'" + styles +
         "; img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'; worker-src 'self'; "
         "manifest-src 'self'; font-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

// Answer does not call this, so its caller has to add these headers. X-Frame-Options says again
// what frame-ancestors says, for browsers that do not know the latter.
void AddSecurityHeaders(HttpResponse& response, const std::string& policy) {
  response.set("Content-Security-Policy", policy);
  response.set("X-Content-Type-Options", "nosniff");
  response.set("X-Frame-Options", "DENY");
  response.set("Referrer-Policy", "no-referrer");
  response.set("Cross-Origin-Opener-Policy", "same-origin");
}

HttpResponse Site::Answer(const HttpRequest& request) const {
  const bool head = request.method() == http::verb::head;
  if (request.method() != http::verb::get && !head) {
    HttpResponse response = TextResponse(http::status::method_not_allowed, "Only GET and HEAD reach the site.");
    response.set(http::field::allow, "GET, HEAD");
    return response;
  }
  // Without a query or fragment the search gives npos and the whole target is kept. Percent
  // escapes are not decoded, so a name with one fails PlainName and is a 404.
  std::string name(request.target().substr(0, request.target().find_first_of("?#")));
  if (name == "/") {
    name = "/index.html";
  }
  const auto found = PlainName(name) ? files_.find(name) : files_.end();
  if (found == files_.end()) {
    return TextResponse(http::status::not_found, "No such file here.");
  }
  const File& file = found->second;
  const bool gzip = !file.gzip.empty() && AcceptsGzip(request);
  // The two forms differ in bytes and need different tags: the suffix goes inside the closing
  // quote, turning "12ab" into "12ab-gz".
  const std::string etag = gzip ? file.etag.substr(0, file.etag.size() - 1) + "-gz\"" : file.etag;
  HttpResponse response{http::status::ok, 11};
  if (EtagMatches(request, etag)) {
    response.result(http::status::not_modified);
  } else {
    const std::string& body = gzip ? file.gzip : file.bytes;
    // Set for HEAD as well, which must report the length a GET would have, though no body follows.
    response.content_length(body.size());
    if (!head) {
      response.body() = body;
    }
  }
  response.set(http::field::content_type, file.type);
  response.set(http::field::etag, etag);
  // Sent even when the plain form goes out, because a cache must know that another client may get
  // the gzip form under the same name.
  if (!file.gzip.empty()) {
    response.set(http::field::vary, "Accept-Encoding");
  }
  if (gzip) {
    response.set(http::field::content_encoding, "gzip");
  }
  // A name with its content hash never changes; every other file (the page, the service worker,
  // the manifest) is asked about again each time, and its ETag makes that a 304.
  response.set(http::field::cache_control, file.immutable ? "public, max-age=31536000, immutable" : "no-cache");
  return response;
}
