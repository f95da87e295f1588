// The site from a folder: types, the gzip form (precompressed or made here), ETags and 304, cache
// headers by name, the policy's hashes of the page's inline code, and what a request may not reach.
#include "server/site.h"

#include <sys/stat.h>
#include <zlib.h>

#include "server/digest.h"
#include "tests/server/server_test_support.h"

using namespace server_test;
namespace http = boost::beast::http;

namespace {
// Lays out a small site in a temporary folder, loads it and puts requests straight to
// Site::Answer, with no socket between. Write makes the files and their parent folders, and SetUp
// has them all in place before Load. Get builds the requests, and Gunzip turns a compressed body
// back into text that can be compared with the page. The tests then check headers and bodies, the
// paths that must give 404, and the policy text made for the page's inline code.
void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Gunzip(const std::string& bytes) {
  z_stream stream{};
  // 15 is the largest window and the added 16 makes zlib expect a gzip header, so a bare zlib
  // stream would not pass.
  inflateInit2(&stream, 15 + 16);
  // One call has to inflate everything, so the buffer is a fixed 1 MiB, cut afterwards to the
  // bytes really written.
  std::string out(1 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}
}  // namespace

class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerLog::SetQuiet(true);
    const auto& top = folder_.path();
    Write(top / "index.html", page_);
    // The size matters: the HEAD test expects 5000 as its Content-Length.
    Write(top / "tessarock.js", std::string(5000, 'j'));
    Write(top / "tessarock.wasm", std::string(5000, 'w'));
    Write(top / "sw.js", "self.addEventListener('fetch', () => {});" + std::string(300, ' '));
    Write(top / "app.0123abcd.js", "versioned");
    Write(top / "data.json", "{}");
    // Deliberately not real gzip: getting these exact bytes back proves that the file beside
    // data.json is sent as it stands.
    Write(top / "data.json.gz", "precompressed bytes");
    Write(top / "icons" / "icon.png", "\x89PNG");
    Write(top / ".hidden", "secret");
    // The link leads out of the folder, and the pipe made next would block a reader that opened it
    // while nobody writes. Both must end as 404.
    std::filesystem::create_symlink("/etc/passwd", top / "passwd");
    ::mkfifo((top / "fifo").c_str(), 0600);
    std::string error;
    // A failed assertion here keeps the test body from running on a site that did not load.
    ASSERT_TRUE(site_.Load(top.string(), error)) << error;
  }
  void TearDown() override { ServerLog::SetQuiet(false); }

  // An empty encoding or etag means the header is not sent at all, which differs from sending it
  // empty. The 11 is HTTP/1.1.
  HttpResponse Get(const std::string& target, const std::string& encoding = "", const std::string& etag = "") {
    HttpRequest request{http::verb::get, target, 11};
    if (!encoding.empty()) request.set(http::field::accept_encoding, encoding);
    if (!etag.empty()) request.set(http::field::if_none_match, etag);
    return site_.Answer(request);
  }

  TempFolder folder_;
  // Holds one inline style, one inline event handler and one inline script, which the policy test
  // looks for by hash; the last script has only a src.
  const std::string page_ =
      "<!doctype html><style>body{margin:0}</style><canvas oncontextmenu=\"event.preventDefault()\"></canvas>"
      "<script>\"use strict\"; start();</script><script src=\"tessarock.js\"></script>" +
      std::string(400, ' ');
  Site site_;
};

TEST_F(SiteTest, FilesComeWithTheirTypesGzippedWhenAskedAndAnEtagThatMakes304) {
  HttpResponse page = Get("/", "deflate, gzip;q=0.8");
  ASSERT_EQ(page.result(), http::status::ok);
  EXPECT_EQ(page[http::field::content_type], "text/html; charset=utf-8");
  EXPECT_EQ(page[http::field::content_encoding], "gzip");
  EXPECT_EQ(page[http::field::vary], "Accept-Encoding");
  EXPECT_EQ(Gunzip(page.body()), page_);
  EXPECT_EQ(page[http::field::cache_control], "no-cache");
  // A quality of 0 refuses gzip, while 0.8 above accepts it. A missing header reads as an empty
  // string, so this checks that none was set.
  EXPECT_EQ(Get("/", "gzip;q=0")[http::field::content_encoding], "");
  EXPECT_EQ(Get("/", "br").body(), page_);

  const std::string etag(page[http::field::etag]);
  // The tag came from the gzip form, so it matches only when gzip is asked for again.
  EXPECT_EQ(Get("/", "gzip", etag).result(), http::status::not_modified);
  EXPECT_EQ(Get("/", "", etag).result(), http::status::ok);  // the plain form has its own tag

  EXPECT_EQ(Get("/tessarock.wasm")[http::field::content_type], "application/wasm");
  EXPECT_EQ(Get("/tessarock.js")[http::field::content_type], "text/javascript; charset=utf-8");
  EXPECT_EQ(Get("/icons/icon.png")[http::field::content_type], "image/png");
  EXPECT_EQ(Get("/data.json", "gzip").body(), "precompressed bytes");
  EXPECT_EQ(Get("/data.json").body(), "{}");
  // A name carrying a version may be kept for 365 days (31536000 seconds), while the page and
  // sw.js have to be checked again each time.
  EXPECT_EQ(Get("/app.0123abcd.js")[http::field::cache_control], "public, max-age=31536000, immutable");
  EXPECT_EQ(Get("/sw.js")[http::field::cache_control], "no-cache");
}

TEST_F(SiteTest, NothingOutsideTheFolderOrHiddenInItIsReached) {
  // Some of these would resolve to a real file, such as /icons/../index.html, and are refused all
  // the same. The .gz file is reached only through data.json with gzip accepted.
  for (const char* target : {"/../site_test.cpp", "/%2e%2e/x", "/.hidden", "/passwd", "/fifo", "/icons/../index.html",
                             "/icons/", "//index.html", "/index.html\\..", "/nothing.html", "/data.json.gz"}) {
    EXPECT_EQ(Get(target).result(), http::status::not_found) << target;
  }
  // The path exists, so the refusal can only come from the method.
  HttpRequest post{http::verb::post, "/index.html", 11};
  EXPECT_EQ(site_.Answer(post).result(), http::status::method_not_allowed);
  HttpRequest head{http::verb::head, "/tessarock.js", 11};
  const HttpResponse answer = site_.Answer(head);
  EXPECT_EQ(answer.result(), http::status::ok);
  EXPECT_TRUE(answer.body().empty());
  // HEAD gives the length a GET would have, though the body is empty.
  EXPECT_EQ(answer[http::field::content_length], "5000");
}

TEST_F(SiteTest, ThePolicyAllowsThePagesOwnInlineCodeByHashAndNothingElseInline) {
  const std::string policy = site_.SecurityPolicy();
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
  // The hash covers exactly the text between the tags, so one changed space in page_ would need
  // another hash.
  EXPECT_NE(policy.find("'sha256-" + Sha256Base64("\"use strict\"; start();") + "'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("'sha256-" + Sha256Base64("body{margin:0}") + "'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("'sha256-" + Sha256Base64("event.preventDefault()") + "'"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("'unsafe-inline'"), std::string::npos);
  EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos);
  EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
}

// Uses a bare Site, because the fixture's SetUp would load a folder that exists.
TEST(SiteLoad, AFolderThatIsNotThereIsRefused) {
  Site site;
  std::string error;
  EXPECT_FALSE(site.Load("/nonexistent/tessarock-site", error));
  EXPECT_NE(error.find("no site folder"), std::string::npos) << error;
}
