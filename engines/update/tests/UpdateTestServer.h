// Test helpers of the update component: an Ed25519 key pair made at run time, a self-signed
// certificate for 127.0.0.1 made at run time with the openssl program, and a small HTTPS server
// (QSslServer on its own thread) that serves given bodies whole, cut short, or stalled.
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>
#include <string>

#include "UpdateVerify.h"

namespace arltest {

class TestSigningKey {
 public:
  TestSigningKey();
  ~TestSigningKey();
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;
  const arl::UpdatePublicKey& publicKey() const { return public_; }
  // The signature as base64 text, as the server publishes it.
  QByteArray Sign(const QByteArray& message) const;

 private:
  void* key_ = nullptr;  // EVP_PKEY
  arl::UpdatePublicKey public_{};
};

struct TestCertificate {
  QSslCertificate certificate;
  QSslKey key;
};
// A certificate for 127.0.0.1 made by "openssl req" on first use and kept for the whole test
// program; a null certificate when that fails.
const TestCertificate& LocalCertificate();

// A manifest text for the test server's package.
QByteArray MakeManifest(const QString& version, const QString& package, const QByteArray& body,
                        const QString& product = QStringLiteral("ARL32"));

class TestUpdateServer {
 public:
  enum class Mode { Whole, CutShort, Stall };
  explicit TestUpdateServer(const TestCertificate& cert);
  ~TestUpdateServer();
  TestUpdateServer(const TestUpdateServer&) = delete;
  TestUpdateServer& operator=(const TestUpdateServer&) = delete;

  void Put(const QString& path, const QByteArray& body, Mode mode = Mode::Whole);
  QString Url(const QString& path) const;  // https://127.0.0.1:<port>/<path>
  int Requests(const QString& path) const;
  bool listening() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace arltest
