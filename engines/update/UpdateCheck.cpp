/*
 * Checks for a program update over HTTPS with Qt networking and downloads it, blocking the calling
 * thread in local event loops. Check fetches the manifest and its .sig file, verifies the
 * signature with env.key, parses the manifest and compares versions. When the manifest is newer
 * and the user accepts, Download streams the package into a partial file and checks its size and
 * SHA-256. It then writes the manifest and signature beside the package and gives the partial file
 * the package name. g_abort can be set from any thread; it is checked every 50 ms during transfers
 * and between steps.
 */
#include "UpdateCheck.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>

#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "UpdateCodes.h"
#include "UpdateFiles.h"
#include "UpdateManifest.h"
#include "UpdateVersion.h"

namespace arl {
namespace {

// Once set, the flag stays set until ResetDownLoadAbort. While it is set, RunUpdateCheck returns
// kUpdateCancelled at once.
std::atomic<bool> g_abort{false};

constexpr const char* kDefaultUpdateAddress = "https://update.veltrane.com/auralith/ARL32.manifest";

// One GET: the body goes to `sink` in pieces, at most `limit` bytes. Returns 0, 129 when aborted,
// kUpdateNetwork on any failure (including a body over the limit or a silent server).
int Fetch(QNetworkAccessManager& nam, const UpdateEnvironment& env, const QUrl& url, qint64 limit,
          const std::function<bool(const QByteArray&)>& sink, const std::function<void(qint64, qint64)>& progress) {
  // A URL that is not https is refused before any request is made.
  if (url.scheme() != QLatin1String("https")) return kUpdateNotSecure;
  QNetworkRequest request(url);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  // Extra certificates are added to the default trust store, not used in place of it.
  if (!env.extraTrusted.isEmpty()) ssl.addCaCertificates(env.extraTrusted);
  request.setSslConfiguration(ssl);
  // Redirects are followed only when they do not downgrade from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Auralith update check"));
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  QNetworkReply* reply = nam.get(request);
  QEventLoop loop;
  QElapsedTimer quiet;
  quiet.start();
  qint64 received = 0;
  bool failed = false;
  bool aborted = false;
  // Each piece is counted before it is handed on. Going over the limit, or a sink that refuses a
  // piece, aborts the reply as failed. For example, with the 1024-byte limit used for the
  // signature, a 1500-byte body fails.
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    quiet.restart();
    const QByteArray piece = reply->readAll();
    received += piece.size();
    if (received > limit || !sink(piece)) {
      failed = true;
      reply->abort();
      return;
    }
    // Progress is told as the data arrives (the reply's own progress signal comes in bursts).
    if (progress) progress(received, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer watch;
  watch.setInterval(50);
  // Every 50 ms, the timer checks two things. An abort request makes the result cancelled. No data
  // for longer than stallSeconds (30 gives 30000 ms since the last piece) makes it a failure.
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (g_abort.load()) {
      aborted = true;
      reply->abort();
    } else if (quiet.elapsed() > env.stallSeconds * 1000LL) {
      failed = true;
      reply->abort();
    }
  });
  watch.start();
  // A reply that has already finished skips the loop, because the finished signal is the loop's
  // only way out.
  if (!reply->isFinished()) loop.exec();
  watch.stop();
  // Bytes still unread after the end go through the same limit and sink.
  const QByteArray rest = reply->readAll();
  if (!rest.isEmpty() && !failed && !aborted) {
    received += rest.size();
    if (received > limit || !sink(rest)) failed = true;
  }
  // Only HTTP status 200 counts as success. A cancellation is reported ahead of any failure.
  const bool httpOk = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
  const bool networkOk = reply->error() == QNetworkReply::NoError;
  reply->deleteLater();
  if (aborted) return kUpdateCancelled;
  if (failed || !networkOk || !httpOk) return kUpdateNetwork;
  return kUpdateOk;
}

int FetchSmall(QNetworkAccessManager& nam, const UpdateEnvironment& env, const QUrl& url, qint64 limit,
               QByteArray& out) {
  // Collects the whole body into `out`, without progress reports.
  return Fetch(nam, env, url, limit, [&](const QByteArray& piece) { out += piece; return true; }, nullptr);
}

bool WriteWhole(const std::string& path, const QByteArray& bytes) {
  QSaveFile f(QString::fromStdString(path));
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves no partial file under the name.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

int Download(QNetworkAccessManager& nam, const UpdateEnvironment& env, UpdateUi& ui, const UpdateManifest& manifest,
             const QByteArray& manifestText, const QByteArray& signature) {
  const UpdateFiles files = UpdateFilesIn(env.programFolder, env.productTag);
  // The package name is resolved against the manifest URL, so the manifest may give a relative
  // path.
  const QUrl url = QUrl(QString::fromStdString(env.manifestUrl)).resolved(QUrl(QString::fromStdString(manifest.package)));
  QFile part(QString::fromStdString(files.partial));
  // A partial file left from an earlier run is truncated.
  if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) return kUpdateFileError;
  ui.Progress(0, manifest.size);
  // The limit is the manifest's stated size, so a body larger than that fails.
  int rc = Fetch(
      nam, env, url, static_cast<qint64>(manifest.size),
      [&](const QByteArray& piece) { return part.write(piece) == piece.size(); },
      [&](qint64 done, qint64) { ui.Progress(static_cast<uint64_t>(done), manifest.size); });
  part.close();
  ui.DownloadEnded();
  if (rc == kUpdateOk) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(files.partial, ec);
    // A size or SHA-256 that differs from the manifest makes the package bad, and the partial file
    // is removed below.
    if (ec || size != manifest.size || FileSha256(files.partial) != manifest.sha256) rc = kUpdateBadPackage;
  }
  if (rc != kUpdateOk) {
    RemoveFile(files.partial);
    return rc;
  }
  // The package takes its name only once it is verified, with the manifest that verified it.
  RemoveFile(files.package);
  // If any of the three steps fails, all three files are removed. The old package was already
  // removed above.
  if (!WriteWhole(files.manifest, manifestText) || !WriteWhole(files.signature, signature) ||
      !RenameFileOnDisk(files.partial, files.package)) {
    RemoveFile(files.partial);
    RemoveFile(files.manifest);
    RemoveFile(files.signature);
    return kUpdateFileError;
  }
  return kUpdateOk;
}

int Check(const UpdateEnvironment& env, UpdateUi& ui, bool tellUpToDate) {
  const QUrl manifestUrl(QString::fromStdString(env.manifestUrl));
  // This check is repeated in Fetch, but here it rejects a bad URL before a network manager is
  // created.
  if (manifestUrl.scheme() != QLatin1String("https")) return kUpdateNotSecure;
  QNetworkAccessManager nam;
  QByteArray manifestText;
  QByteArray signature;
  int rc = FetchSmall(nam, env, manifestUrl, static_cast<qint64>(kMaxManifestBytes), manifestText);
  // The signature URL is the manifest URL with ".sig" appended, and it is fetched only after the
  // manifest succeeds.
  if (rc == kUpdateOk) rc = FetchSmall(nam, env, QUrl(manifestUrl.toString() + QStringLiteral(".sig")), 1024, signature);
  if (rc != kUpdateOk) return rc;
  // The signature is verified only after both downloads succeed. The manifest is parsed only once
  // its signature checks out.
  if (BindUpdateVerifier() != kUpdateOk) return kUpdateNoVerifier;
  if (!VerifyManifestSignature(env.key, manifestText.toStdString(), signature.toStdString())) return kUpdateBadSignature;
  const auto manifest = ParseUpdateManifest(manifestText.toStdString());
  // A manifest for another product is treated as a bad manifest.
  if (!manifest || manifest->product != env.productTag) return kUpdateBadManifest;
  // A version that is not newer counts as success, and the up-to-date message is shown only on
  // request.
  if (!IsNewerVersion(manifest->version, env.installedVersion)) {
    if (tellUpToDate)
      ui.Tell("You have the latest version of " + env.productName + " (" + env.installedVersion + ").", false);
    return kUpdateOk;
  }
  // An abort requested during the checks is honoured before the user is asked.
  if (g_abort.load() || !ui.OfferUpdate(env.installedVersion, manifest->version)) return kUpdateCancelled;
  rc = Download(nam, env, ui, *manifest, manifestText, signature);
  if (rc == kUpdateOk)
    ui.Tell(env.productName + " " + manifest->version +
                " has been downloaded and verified. It will be installed when you close " + env.productName + ".",
            false);
  return rc;
}

}  // namespace

int RunUpdateCheck(const UpdateEnvironment& env, UpdateUi& ui, bool tellUpToDate) {
  if (g_abort.load()) return kUpdateCancelled;
  const int rc = Check(env, ui, tellUpToDate);
  // Every failure other than a cancellation is shown to the user, unless an abort has been
  // requested.
  if (rc != kUpdateOk && rc != kUpdateCancelled && !g_abort.load()) ui.Tell(UpdateCodeText(rc), true);
  return rc;
}

void AbortDownLoadProcess() { g_abort.store(true); }
void ResetDownLoadAbort() { g_abort.store(false); }
bool DownLoadAbortRequested() { return g_abort.load(); }

UpdateEnvironment ProgramUpdateEnvironment(const std::string& productTag, const std::string& productName) {
  UpdateEnvironment env;
  env.productTag = productTag;
  env.productName = productName;
  env.programFolder = ProgramFolder();
  const SettingsStore settings(kGroupSettings);
  // The manifest address comes from the "Update Address" setting and falls back to the built-in
  // address.
  env.manifestUrl = settings.ReadString("Update Address", kDefaultUpdateAddress);
  env.installedVersion = InstalledDataVersion(UpdateFilesIn(env.programFolder, productTag).dataLibrary);
  env.key = VendorUpdateKey();
  return env;
}

int RealCheckForUpdate(const char* productTag, const char* productName, UpdateUi* window, int firstFlag,
                       int secondFlag) {
  // A null argument returns kUpdateBadManifest without any network access.
  if (!productTag || !productName || !window) return kUpdateBadManifest;
  (void)firstFlag;  // 0: the check runs now (a scheduled check would pass 1)
  // A nonzero secondFlag makes an up-to-date result be reported to the user.
  return RunUpdateCheck(ProgramUpdateEnvironment(productTag, productName), *window, secondFlag != 0);
}

}  // namespace arl
