/*
 * Keeps one running instance per user. Listen, under a file lock, probes the socket name for a
 * live instance and otherwise takes the name over and listens. Each connection from the same user
 * gathers bytes in a per-socket property until one whole ParamBlock has arrived, hands it to the
 * receiver, and answers with one byte before disconnecting. The sending side, Exchange, connects
 * to the same name, writes the bytes and waits for that byte.
 */
#include "SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace arl {
namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kReceiveTimeoutMs = 5000;
constexpr const char* kBufferProperty = "arlBlock";

QString UserName() {
#ifdef Q_OS_UNIX
  // The account name when the password database knows the uid, else the uid as digits.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr)
    return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(getuid());
#else
  QString user = qEnvironmentVariable("USERNAME");
  return user.isEmpty() ? QStringLiteral("user") : user;
#endif
}

#ifdef Q_OS_UNIX
// A folder that exists, is no link, belongs to the user and lets nobody else in.
bool IsPrivateFolder(const QString& path) {
  struct stat st {};
  const QByteArray native = QFile::encodeName(path);
  // lstat looks at a link itself, not its target, so a symlink fails the S_ISDIR test; mode & 077
  // being zero means no group or other permission bits.
  if (lstat(native.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

QString PrivateFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && IsPrivateFolder(runtime)) return runtime;
  const QString fallback = QDir::tempPath() + QStringLiteral("/arl32-") + QString::number(getuid());
  const QByteArray native = QFile::encodeName(fallback);
  // An existing folder (EEXIST) is accepted here only because the next line still checks its owner
  // and mode, so a folder made by another user gives an empty result.
  if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(fallback) ? fallback : QString();
}

// The peer's uid comes from the kernel, not from the peer; any failure to read it counts as a
// different user.
bool PeerIsSameUser(const QLocalSocket* socket) {
  const int fd = static_cast<int>(socket->socketDescriptor());
  if (fd < 0) return false;
#if defined(Q_OS_LINUX)
  ucred cred {};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == getuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == getuid();
#endif
}
#endif

// An exclusive advisory lock on a file, held for the object's lifetime. Without POSIX locks it
// does nothing.
class TurnLock {
 public:
  explicit TurnLock(const QString& path) {
#ifdef Q_OS_UNIX
    // O_NOFOLLOW refuses a link at the lock path; flock blocks until another holder closes its
    // descriptor, and a failed open means no lock at all.
    fd_ = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
#else
    (void)path;
#endif
  }
  ~TurnLock() {
#ifdef Q_OS_UNIX
    if (fd_ >= 0) close(fd_);  // closing releases the lock
#endif
  }
  TurnLock(const TurnLock&) = delete;
  TurnLock& operator=(const TurnLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

QString InstanceSocketName() {
  QString name = QString::fromLatin1(kInstanceSemaphoreName) + QLatin1Char('.') + UserName();
  // A slash in the user name is replaced so it cannot add path components to the socket path.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
#ifdef Q_OS_UNIX
  const QString folder = PrivateFolder();
  if (folder.isEmpty()) return {};
  const QString path = folder + QLatin1Char('/') + name;
  if (QFile::encodeName(path).size() >= 100) return {};  // longer than a socket address holds
  return path;
#else
  return name;
#endif
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

InstanceServer::~InstanceServer() {
  if (server_ != nullptr) server_->close();
}

InstanceServer::Start InstanceServer::Listen() {
  name_ = InstanceSocketName();
  if (name_.isEmpty()) return Start::Unavailable;
  // Two programs starting at once take turns: the check for a live instance and the listening
  // happen under a lock beside the socket (released by the system if the program dies).
  const TurnLock lock(name_ + QStringLiteral(".lock"));
  {
    // A live instance answers on the name. (Listening would replace its socket, not fail.)
    QLocalSocket probe;
    // The probe runs inside the lock, so two instances starting together cannot both see no answer
    // and both listen.
    probe.connectToServer(name_);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
      probe.disconnectFromServer();
      return Start::AnotherRunning;
    }
  }
  QLocalServer::removeServer(name_);  // left behind by an instance that ended without cleaning up
  server_ = new QLocalServer(this);
  // UserAccessOption limits the socket file's permissions to its owner, on top of the private
  // folder and the peer check.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) return Start::Unavailable;
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::OnNewConnection);
  return Start::First;
}

void InstanceServer::OnNewConnection() {
  // Drains every pending connection, since one newConnection signal can stand for several.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#ifdef Q_OS_UNIX
    if (!PeerIsSameUser(socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
#endif
    // The empty array in the property holds the partial block between readyRead calls.
    socket->setProperty(kBufferProperty, QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    // A sender that never completes its block is dropped.
    QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { socket->abort(); });
    // Bytes may already have arrived before readyRead was connected, and no signal would come for
    // them.
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void InstanceServer::OnReadyRead(QLocalSocket* socket) {
  QByteArray buffer = socket->property(kBufferProperty).toByteArray();
  // Only the missing bytes are read: with 1000 bytes still missing, at most 1000 are taken and
  // anything after them stays unread until the block is complete.
  const qint64 wanted = static_cast<qint64>(kParamBlockSize) - buffer.size();
  if (wanted <= 0) {
    socket->readAll();  // anything beyond one block is ignored
    return;
  }
  buffer += socket->read(wanted);
  socket->setProperty(kBufferProperty, buffer);
  if (buffer.size() < static_cast<qsizetype>(kParamBlockSize)) return;
  auto block = std::make_unique<ParamBlock>();
  std::copy(buffer.constBegin(), buffer.constEnd(), reinterpret_cast<char*>(block->data()));
  // Without a receiver every block is refused with answer 0.
  const bool accepted = receiver_ ? receiver_(std::move(block)) : false;
  Answer(socket, accepted);
}

void InstanceServer::Answer(QLocalSocket* socket, bool accepted) {
  const char answer = accepted ? 1 : 0;
  socket->write(&answer, 1);
  // Flushing before disconnecting makes sure the answer byte goes out.
  socket->flush();
  socket->disconnectFromServer();
}

namespace {

// `connected` is set only once the connection succeeds, so callers can tell "no instance" from "no
// answer"; every failure returns -1.
int Exchange(const QByteArray& bytes, int answerTimeoutMs, bool* connected) {
  *connected = false;
  const QString name = InstanceSocketName();
  if (name.isEmpty()) return -1;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return -1;
  *connected = true;
  socket.write(bytes);
  // Each wait may take up to kConnectTimeoutMs, and a wait that times out stops the loop.
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) break;
  }
  if (socket.bytesAvailable() < 1 && !socket.waitForReadyRead(answerTimeoutMs)) return -1;
  char answer = 0;
  if (socket.read(&answer, 1) != 1) return -1;
  socket.disconnectFromServer();
  return static_cast<unsigned char>(answer);
}

}  // namespace

HandOverResult SendHandOver(const std::vector<std::string>& params, int answerTimeoutMs) {
  const std::unique_ptr<ParamBlock> block = BuildParamBlock(params);
  const QByteArray bytes(reinterpret_cast<const char*>(block->data()), static_cast<qsizetype>(block->size()));
  bool connected = false;
  const int answer = Exchange(bytes, answerTimeoutMs, &connected);
  // A connection with no answer byte gives -1, which is not above zero, so it counts as Refused
  // rather than NoInstance.
  if (!connected) return HandOverResult::NoInstance;
  return answer > 0 ? HandOverResult::Accepted : HandOverResult::Refused;
}

int SendRawBlock(const QByteArray& bytes, int answerTimeoutMs) {
  bool connected = false;
  return Exchange(bytes, answerTimeoutMs, &connected);
}

}  // namespace arl
