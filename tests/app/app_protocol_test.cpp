/*
 * Checks how embedded, Brotli-compressed front-end files are found, decompressed and served with a
 * content type and, for pages, a security policy. One group of tests uses a small table built in
 * memory, so the fallback order can be checked against known bodies. Another reads the table built
 * into the program and checks that its page, script, stylesheet and script hash agree with each
 * other. The rest cover the policy text, the application's identity and icon, version parsing and
 * content types.
 */
#include "app/app_protocol.h"

#include <array>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "app/app_config.h"

namespace tamber {
namespace {

std::vector<unsigned char> compress(std::string_view plain) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
  // The encoder reads `size` as the room available and overwrites it with the bytes written, so
  // the buffer starts at the worst-case length and is cut down afterwards.
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                        reinterpret_cast<const uint8_t*>(plain.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Members are initialised in the order they are declared, so the compressed bodies must stay above
// `assets_`, and `assets_` above `table_`, which is built from it.
class AppProtocol : public ::testing::Test {
 protected:
  std::vector<unsigned char> page_ = compress("<!DOCTYPE html><p>page</p>");
  std::vector<unsigned char> script_ = compress("console.log(1)");
  std::vector<unsigned char> style_ = compress("body{}");
  std::vector<unsigned char> about_ = compress("<p>about</p>");
  std::vector<unsigned char> docs_ = compress("<p>docs</p>");
  // Stored uncompressed on purpose: the key is found in the table and it is the decompression that
  // fails.
  std::vector<unsigned char> broken_{1, 2, 3, 4};
  std::array<EmbeddedAsset, 6> assets_{{
      {"/index.html", page_},
      {"/assets/index-abc.js", script_},
      {"/assets/index-abc.css", style_},
      {"/about.html", about_},
      {"/docs/index.html", docs_},
      {"/broken.png", broken_},
  }};
  AssetTable table_{assets_, "'sha256-HASH'"};
  std::string policy_ = content_security_policy();
};

TEST_F(AppProtocol, FallsBackInTheDocumentedOrder) {
  struct Case {
    const char* path;
    const char* body;
  };
  // An exact key wins; otherwise /about is answered by /about.html, with or without its final
  // slash, and /docs by /docs/index.html. A path that matches nothing, such as /library, gets the
  // main page, so the page's own routes can be opened directly.
  constexpr Case kCases[] = {
      {"", "<!DOCTYPE html><p>page</p>"},
      {"/", "<!DOCTYPE html><p>page</p>"},
      {"/index.html", "<!DOCTYPE html><p>page</p>"},
      {"/about", "<p>about</p>"},
      {"/about/", "<p>about</p>"},
      {"/docs", "<p>docs</p>"},
      {"/library", "<!DOCTYPE html><p>page</p>"},
      {"/broken.png", "<!DOCTYPE html><p>page</p>"},  // a body that does not decompress counts as missing
      {"/assets/index-abc.js", "console.log(1)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const auto response = serve_app_asset(table_, c.path, policy_);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, c.body);
  }
}

TEST_F(AppProtocol, GivesContentTypesAndPolicyOnPagesOnly) {
  const auto page = serve_app_asset(table_, "/", policy_);
  EXPECT_EQ(page->content_type, "text/html");
  ASSERT_TRUE(page->content_security_policy);
  // The table's hash is added inside the script-src directive of the policy passed in; the closing
  // semicolon in the expected text shows it lands before the next directive begins.
  EXPECT_NE(page->content_security_policy->find("script-src 'self' 'sha256-HASH'; "), std::string::npos);

  const auto script = serve_app_asset(table_, "/assets/index-abc.js", policy_);
  EXPECT_EQ(script->content_type, "text/javascript");
  EXPECT_FALSE(script->content_security_policy);
  EXPECT_EQ(serve_app_asset(table_, "/assets/index-abc.css", policy_)->content_type, "text/css");
  EXPECT_EQ(content_type_for("/packs/tamber-pack1/windows/cursors/hand.png"), "image/png");
}

TEST_F(AppProtocol, FailsWhenEvenThePageIsMissing) {
  // Without /index.html the last fallback has nothing to give, so the result is empty and not some
  // other file.
  std::array<EmbeddedAsset, 1> only_script{{{"/assets/index-abc.js", script_}}};
  EXPECT_FALSE(serve_app_asset(AssetTable(only_script, ""), "/library", policy_));
}

TEST(AppConfig, PolicyHasSevenDirectivesInOrder) {
  // This is the policy before serving: script-src holds just 'self' here, and the hash of the
  // page's script joins it when a page is served.
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; img-src 'self' asset: asset://localhost blob: data:; "
            "media-src 'self' asset: asset://localhost blob: data:; font-src 'self' data:; "
            "style-src 'self' 'unsafe-inline'; script-src 'self'; "
            "connect-src 'self' ipc: ipc://localhost ws://localhost:1420 ws://localhost:1421 http://localhost:1420");
}

std::string sha256_base64(const std::string& plain) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(plain.data(), plain.size(), digest, &length, EVP_sha256(), nullptr);
  // A SHA-256 digest of 32 bytes encodes to 44 characters plus the terminating zero, which fits in
  // 64. The returned length leaves the zero out.
  unsigned char encoded[64];
  const int written = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
  return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(written));
}

TEST(EmbeddedFrontEnd, PolicyHashesTheModuleActuallyServed) {
  const AssetTable table = built_in_asset_table();
  const auto page = serve_app_asset(table, "/", content_security_policy());
  ASSERT_TRUE(page);
  const auto at = page->body.find("src=\"/assets/");
  ASSERT_NE(at, std::string::npos);
  // Skips the five characters of src=" so that the path starts at its slash and runs to the
  // closing quote.
  const auto start = at + 5;
  const std::string script_path = page->body.substr(start, page->body.find('"', start) - start);
  const auto script = serve_app_asset(table, script_path, content_security_policy());
  ASSERT_TRUE(script);
  EXPECT_EQ(script->content_type, "text/javascript");
  // The hash is taken over the decompressed body, the bytes a browser receives; a script rebuilt
  // without a new hash would fail here.
  const std::string expected = "script-src 'self' 'sha256-" + sha256_base64(script->body) + "'";
  EXPECT_NE(page->content_security_policy->find(expected), std::string::npos) << *page->content_security_policy;

  // The search starts after the first script's src, so that tag's own type attribute must come
  // before its src, and a match further on would mean a second module.
  EXPECT_EQ(page->body.find("type=\"module\"", at + 1), std::string::npos) << "the page loads one script module";
}

TEST(EmbeddedFrontEnd, IsThePageOneModuleOneStylesheetAndTheFourImages) {
  const AssetTable table = built_in_asset_table();
  std::vector<std::string> scripts;
  std::vector<std::string> styles;
  std::vector<std::string> others;
  for (const auto& asset : table.list()) {
    const std::string key(asset.key);
    // Script and stylesheet are matched by prefix and ending because the middle of their names is
    // not fixed. A .js or .css file stored elsewhere falls into `others` and fails the exact list
    // below, which also fixes the order.
    if (key.starts_with("/assets/index-") && key.ends_with(".js")) {
      scripts.push_back(key);
    } else if (key.starts_with("/assets/index-") && key.ends_with(".css")) {
      styles.push_back(key);
    } else {
      others.push_back(key);
    }
  }
  EXPECT_EQ(table.list().size(), 7u);
  ASSERT_EQ(scripts.size(), 1u);
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(others, (std::vector<std::string>{
                        "/index.html",
                        "/packs/tamber-pack1/windows/cursors/arrow.png",
                        "/packs/tamber-pack1/windows/cursors/hand.png",
                        "/packs/tamber-pack1/windows/cursors/text.png",
                        "/packs/tamber-pack1/windows/window_outline.png",
                    }));

  // The page refers to both by exactly these paths, and the one hash is the module's.
  const auto page = table.get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("src=\"" + scripts[0] + "\""), std::string::npos) << *page;
  EXPECT_NE(page->find("href=\"" + styles[0] + "\""), std::string::npos) << *page;
  const auto script = table.get(scripts[0]);
  ASSERT_TRUE(script);
  // The stored hash carries its single quotes, the form a policy needs, and comparing the whole
  // list rules out a leftover second hash.
  EXPECT_EQ(table.script_hashes("/index.html"), (std::vector<std::string>{"'sha256-" + sha256_base64(*script) + "'"}));
}

TEST(EmbeddedFrontEnd, CarriesProductionBuildsOnly) {
  // Texts that only the development builds of the page's packages carry: the
  // router's developer screen for an unknown route and its hints.
  constexpr std::string_view kDevelopmentOnly[] = {"Hey developer", "You can provide a way better UX than this",
                                                   "react-router/dist/development"};
  const AssetTable table = built_in_asset_table();
  // Counts the scripts examined, since a table without any would otherwise pass the loop
  // unnoticed.
  int scripts = 0;
  for (const auto& asset : table.list()) {
    if (!asset.key.ends_with(".js")) continue;
    ++scripts;
    const auto script = table.get(asset.key);
    ASSERT_TRUE(script) << asset.key;
    for (std::string_view text : kDevelopmentOnly) EXPECT_EQ(script->find(text), std::string::npos) << text;
  }
  EXPECT_GT(scripts, 0);
}

TEST(AppConfig, ContextCarriesIdentityWindowAndIcon) {
  const auto context = generate_app_context(built_in_asset_table());
  ASSERT_TRUE(context);
  EXPECT_EQ(context->identifier, "app.tamber.desktop");
  EXPECT_EQ(context->package.name, "Tamber");
  EXPECT_EQ(context->package.version, (SemanticVersion{1, 0, 1, "", ""}));
  EXPECT_EQ(context->main_window.width, 1440);
  EXPECT_EQ(context->main_window.min_width, 1040);
  EXPECT_EQ(context->main_window.min_height, 660);
  EXPECT_EQ(context->default_icon.size(), 4096u);
  // Four bytes make a pixel, so 4096 bytes are 1024 pixels; starting at 3 checks the fourth byte
  // of each, and index 7 is reported as pixel 1.
  for (std::size_t i = 3; i < context->default_icon.size(); i += 4) {
    ASSERT_GE(context->default_icon[i], 8) << "pixel " << i / 4;
  }
}

TEST(AppConfig, SemanticVersionParsing) {
  EXPECT_EQ(parse_semantic_version("2.10.3-beta.1+build.5").value(), (SemanticVersion{2, 10, 3, "beta.1", "build.5"}));
  // In turn: a missing third number, a part that is not a number, empty text, a leading zero and
  // an empty middle part.
  for (const char* bad : {"1.0", "1.0.x", "", "01.0.0", "1..0"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_semantic_version(bad));
  }
}

TEST(AppProtocolContentType, KnowsFileEndingsInAnyCase) {
  // The ending is compared without regard to case, so .JPG counts as .jpg; a name with no ending
  // or an unlisted one gets the general binary type.
  constexpr std::pair<std::string_view, std::string_view> kCases[] = {
      {"/wallpapers/a.JPG", "image/jpeg"}, {"b.jpeg", "image/jpeg"},     {"c.WebP", "image/webp"},
      {"d.bmp", "image/bmp"},              {"e.cur", "image/x-icon"},    {"f.wav", "audio/wav"},
      {"no-ending", "application/octet-stream"}, {"x.lumekit", "application/octet-stream"},
  };
  for (const auto& [key, type] : kCases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(content_type_for(key), type);
  }
}

}  // namespace
}  // namespace tamber
