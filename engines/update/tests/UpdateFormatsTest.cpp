// Versions, manifests and signatures of the update component.
#include <gtest/gtest.h>

#include "UpdateManifest.h"
#include "UpdateTestServer.h"
#include "UpdateVerify.h"
#include "UpdateVersion.h"

namespace {

TEST(UpdateVersion, Comparison) {
  struct Case {
    const char* offered;
    const char* installed;
    bool newer;
  };
  const Case cases[] = {
      {"1.0.1", "1.0.0", true},  {"1.0.0", "1.0.0", false}, {"0.9.9", "1.0.0", false},
      {"1.10", "1.9.9", true},   {"2", "1.99.99", true},     {"1.0", "1.0.0", false},
      {"1.0.0.1", "1.0", true},  {"1.0.x", "1.0.0", false},  {"", "1.0.0", false},
      {"1..2", "1.0.0", false},  {"1.0.0", "", true},        {"1.2.3.4.5", "1.0", false},
      {"-1", "0", false},
  };
  // The streamed pair names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(arl::IsNewerVersion(c.offered, c.installed), c.newer) << c.offered << " vs " << c.installed;
}

TEST(UpdateManifest, ParsesOnlyCompleteWellFormedManifests) {
  const std::string hash(64, 'a');
  // This text shows what the parser tolerates: a CRLF line end, an upper-case checksum and an
  // unknown key ("extra").
  const std::string good = "product=ARL32\r\nversion=1.2.0\npackage=p.pkg\nsize=42\nsha256=" + std::string(64, 'A') + "\nextra=1\n";
  const auto m = arl::ParseUpdateManifest(good);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->product, "ARL32");
  EXPECT_EQ(m->version, "1.2.0");
  EXPECT_EQ(m->package, "p.pkg");
  EXPECT_EQ(m->size, 42u);
  // The upper-case checksum comes back lower-case, so it equals 64 'a' characters.
  EXPECT_EQ(m->sha256, hash);

  // Each text breaks exactly one rule of an otherwise valid manifest. The last one is one byte
  // over kMaxManifestBytes.
  const std::string bad[] = {
      "",
      "product=ARL32\nversion=1.2.0\npackage=p.pkg\nsize=42\n",                                    // no checksum
      "product=ARL32\nversion=1.2.0\npackage=p.pkg\nsize=42\nsha256=" + hash + "\nsize=43\n",     // twice
      "product=ARL32\nversion=one\npackage=p.pkg\nsize=42\nsha256=" + hash + "\n",                // version
      "product=ARL32\nversion=1.2\npackage=p.pkg\nsize=0\nsha256=" + hash + "\n",                 // empty package
      "product=ARL32\nversion=1.2\npackage=p.pkg\nsize=99999999999\nsha256=" + hash + "\n",       // too large
      "product=ARL32\nversion=1.2\npackage=p.pkg\nsize=4x\nsha256=" + hash + "\n",                // size text
      "product=ARL32\nversion=1.2\npackage=p pkg\nsize=4\nsha256=" + hash + "\n",                 // blank
      "product=ARL32\nversion=1.2\npackage=p.pkg\nsize=4\nsha256=" + hash.substr(1) + "g\n",      // hex
      "product=ARL32\nversion=1.2\npackage=p.pkg\nsize=4\nsha256" + hash + "\n",                  // no '='
      std::string(arl::kMaxManifestBytes + 1, '#'),
  };
  // Only the first 80 characters are printed, so the oversized case stays readable in the output.
  for (const std::string& text : bad) EXPECT_FALSE(arl::ParseUpdateManifest(text)) << text.substr(0, 80);
}

TEST(UpdateVerify, SignatureNeedsTheRightKeyAndTheExactText) {
  arltest::TestSigningKey key;
  arltest::TestSigningKey other;
  const QByteArray text = "product=ARL32\nversion=2.0\n";
  const QByteArray sig = key.Sign(text);
  ASSERT_FALSE(sig.isEmpty());
  // The base64 text that Sign returns is accepted.
  EXPECT_TRUE(arl::VerifyManifestSignature(key.publicKey(), text.toStdString(), sig.toStdString()));
  const QByteArray raw = QByteArray::fromBase64(sig);
  // The same signature as its raw 64 bytes is accepted too.
  EXPECT_TRUE(arl::VerifyManifestSignature(key.publicKey(), text.toStdString(), raw.toStdString()));
  EXPECT_FALSE(arl::VerifyManifestSignature(other.publicKey(), text.toStdString(), sig.toStdString()));
  // Changing a single character of the signed text makes the signature fail.
  EXPECT_FALSE(arl::VerifyManifestSignature(key.publicKey(), "product=ARL32\nversion=2.1\n", sig.toStdString()));
  EXPECT_FALSE(arl::VerifyManifestSignature(key.publicKey(), text.toStdString(), "not base64 !"));
  EXPECT_FALSE(arl::VerifyManifestSignature(key.publicKey(), text.toStdString(), ""));
  // The key compiled into the program is not the test key.
  EXPECT_NE(arl::VendorUpdateKey(), key.publicKey());
}

}  // namespace
