/*
 * Test helpers for the update component. Each TestSigningKey makes a fresh Ed25519 key pair with
 * libcrypto. LocalCertificate runs the openssl program once for a self-signed certificate for
 * 127.0.0.1. TestUpdateServer serves bodies over HTTPS from a QSslServer that lives on its own
 * QThread. The test thread calls Put and Requests, the server thread reads and counts requests,
 * and a mutex guards the two tables they share. A global gtest environment points the verifier
 * folder at ARL_BIN_DIR before any test and clears it afterwards.
 */
#include "UpdateTestServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>

#include <mutex>

#include "TestSupport.h"
#include "UpdateVerify.h"

namespace {

// Tests run from their own folder; the verifier library is built beside the program, and every
// test program that checks updates loads it from there.
class VerifierFolderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { arl::SetUpdateVerifierFolder(ARL_BIN_DIR); }
  void TearDown() override { arl::SetUpdateVerifierFolder({}); }
};

// Registering in a static initialiser makes the environment apply to every test in any program
// that links this file; gtest takes ownership of it.
[[maybe_unused]] auto* const kVerifierFolder = ::testing::AddGlobalTestEnvironment(new VerifierFolderEnvironment);

}  // namespace

namespace arltest {

// If key generation fails, key_ stays null and Sign later returns an empty array. len starts at
// the buffer's size, so the raw public key can fill public_ but not overrun it.
TestSigningKey::TestSigningKey() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  key_ = key;
  size_t len = public_.size();
  if (key) EVP_PKEY_get_raw_public_key(key, public_.data(), &len);
}

TestSigningKey::~TestSigningKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

// Ed25519 signs the whole message in one pass, so no digest is named in the init call. The
// signature is always 64 bytes. Any failure returns an empty array, which the tests check with
// isEmpty().
QByteArray TestSigningKey::Sign(const QByteArray& message) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned char sig[64];
  size_t len = sizeof sig;
  const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_)) == 1 &&
                  EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(message.constData()),
                                 static_cast<size_t>(message.size())) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) return {};
  return QByteArray(reinterpret_cast<const char*>(sig), static_cast<qsizetype>(len)).toBase64();
}

namespace {

TestCertificate MakeSelfSignedCertificate() {
  const TempDir folder;  // the files are read back and removed
  const QString cert = QString::fromStdString(folder.file("cert.pem"));
  const QString key = QString::fromStdString(folder.file("key.pem"));
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
  TestCertificate out;
  // After a 30-second timeout, a failed command or an unreadable file, the certificate and key are
  // left null, and callers see the null certificate.
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return out;
  QFile c(cert);
  QFile k(key);
  if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) return out;
  out.certificate = QSslCertificate(c.readAll(), QSsl::Pem);
  out.key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
  return out;
}

}  // namespace

const TestCertificate& LocalCertificate() {
  // A function-local static is built once, on first use, even when several threads call at once,
  // and is shared by every test after that.
  static const TestCertificate certificate = MakeSelfSignedCertificate();
  return certificate;
}

QByteArray MakeManifest(const QString& version, const QString& package, const QByteArray& body, const QString& product) {
  // The first arg fills %1 to %3 and the later ones fill %4 and %5. The leading "#" line checks
  // that the parser skips comments, and toHex gives a lower-case checksum.
  return QStringLiteral("# test manifest\nproduct=%1\nversion=%2\npackage=%3\nsize=%4\nsha256=%5\n")
      .arg(product, version, package)
      .arg(body.size())
      .arg(QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()))
      .toUtf8();
}

struct TestUpdateServer::Impl {
  struct Entry {
    QByteArray body;
    Mode mode = Mode::Whole;
  };
  QThread thread;
  QObject* context = nullptr;    // lives on `thread`: the calls below run there
  QSslServer* server = nullptr;  // lives on `thread`
  quint16 port = 0;
  // Guards entries and requests, which Put and Requests touch from the test thread while Serve
  // reads them on the server thread.
  mutable std::mutex mutex;
  QHash<QString, Entry> entries;
  // Counts every request per path, including those answered with 404.
  QHash<QString, int> requests;

  // Each socket gets its own buffer, which is freed when the socket is destroyed, and each socket
  // deletes itself once disconnected. Nothing is answered until the headers' blank line has
  // arrived. Only the request line is used; any body is ignored.
  void Serve(QSslSocket* socket) {
    auto* buffer = new QByteArray;
    QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
      *buffer += socket->readAll();
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
      buffer->clear();
      // "GET /p.pkg HTTP/1.1" splits into three words, and "/p.pkg" loses its slash to become
      // "p.pkg". A request line with fewer than two words looks up the empty path.
      const QString path = words.size() >= 2 ? QString::fromLatin1(words[1]).mid(1) : QString();
      Entry entry;
      bool found = false;
      {
        // The entry is copied under the lock, so the socket writes below run without holding the
        // mutex.
        std::lock_guard<std::mutex> lock(mutex);
        requests[path] += 1;
        found = entries.contains(path);
        if (found) entry = entries.value(path);
      }
      if (!found) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
      }
      // Content-Length always announces the full body, so the shorter modes break that promise.
      // For a 90-byte body, CutShort sends 45 bytes and closes, and Stall sends 30 bytes and keeps
      // the connection open.
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(entry.body.size()) + "\r\n\r\n");
      switch (entry.mode) {
        case Mode::Whole:
          socket->write(entry.body);
          socket->disconnectFromHost();
          break;
        case Mode::CutShort:
          socket->write(entry.body.left(entry.body.size() / 2));
          socket->disconnectFromHost();
          break;
        case Mode::Stall:
          socket->write(entry.body.left(entry.body.size() / 3));  // then nothing more; the connection stays open
          socket->flush();
          break;
      }
    });
  }
};

// context is moved to the thread before the thread starts, so the lambda runs on the server
// thread. BlockingQueuedConnection waits for it to finish, so port is set (or still 0) when the
// constructor returns. Port 0 lets the system pick a free port, and listening() reports a failed
// listen.
TestUpdateServer::TestUpdateServer(const TestCertificate& cert) : d_(std::make_unique<Impl>()) {
  d_->context = new QObject;
  d_->context->moveToThread(&d_->thread);
  d_->thread.start();
  QMetaObject::invokeMethod(
      d_->context,
      [this, cert] {
        d_->server = new QSslServer;
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(cert.certificate);
        conf.setPrivateKey(cert.key);
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        d_->server->setSslConfiguration(conf);
        QObject::connect(d_->server, &QTcpServer::pendingConnectionAvailable, d_->server, [this] {
          while (QTcpSocket* s = d_->server->nextPendingConnection()) d_->Serve(static_cast<QSslSocket*>(s));
        });
        if (d_->server->listen(QHostAddress::LocalHost, 0)) d_->port = d_->server->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

// The server is deleted on the thread it lives on, and the calling thread waits for that. Only
// then is the thread stopped and joined, and context is deleted once nothing runs on it.
TestUpdateServer::~TestUpdateServer() {
  QMetaObject::invokeMethod(
      d_->context,
      [this] {
        delete d_->server;  // closes the listening socket and every connection it owns
        d_->server = nullptr;
      },
      Qt::BlockingQueuedConnection);
  d_->thread.quit();
  d_->thread.wait();
  delete d_->context;
}

void TestUpdateServer::Put(const QString& path, const QByteArray& body, Mode mode) {
  std::lock_guard<std::mutex> lock(d_->mutex);
  d_->entries.insert(path, Impl::Entry{body, mode});
}

QString TestUpdateServer::Url(const QString& path) const {
  // Before a successful listen, the port in this URL is 0.
  return QStringLiteral("https://127.0.0.1:%1/%2").arg(d_->port).arg(path);
}

int TestUpdateServer::Requests(const QString& path) const {
  std::lock_guard<std::mutex> lock(d_->mutex);
  return d_->requests.value(path);
}

bool TestUpdateServer::listening() const { return d_->port != 0; }

}  // namespace arltest
