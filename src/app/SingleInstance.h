// The single-instance channel. The first instance listens on a local socket named after the
// semaphore "Veltrane Auralith32 is alive" and the user, in a folder only the user can enter,
// and accepts connections only from processes of the same user. A second instance sends its
// 65540-byte parameter block and reads one answer byte: 1 accepted, 0 refused.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ParamBlock.h"

class QLocalServer;
class QLocalSocket;

namespace arl {

inline constexpr const char* kInstanceSemaphoreName = "Veltrane Auralith32 is alive";

// The socket's address: on POSIX systems a path in $XDG_RUNTIME_DIR when that folder belongs to
// the user and is private to them, else in a private folder of the user under the temporary
// folder; elsewhere a name. Empty when no private place could be made.
QString InstanceSocketName();

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  // Decides on a received block; returns the answer (true = 1). Owns the block.
  using Receiver = std::function<bool(std::unique_ptr<ParamBlock>)>;

  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;

  enum class Start { First, AnotherRunning, Unavailable };
  // Creates the channel. AnotherRunning when a live instance already answers on it.
  Start Listen();
  void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
  QString name() const { return name_; }

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  void Answer(QLocalSocket* socket, bool accepted);

  QLocalServer* server_ = nullptr;
  QString name_;
  Receiver receiver_;
};

enum class HandOverResult { NoInstance, Accepted, Refused };

// The second instance's side: sends `params` (at most 255 travel) to the running instance and
// waits for its answer.
HandOverResult SendHandOver(const std::vector<std::string>& params, int answerTimeoutMs = 30000);

// Sends raw bytes and returns the answer byte, or -1 when there was none (tests).
int SendRawBlock(const QByteArray& bytes, int answerTimeoutMs = 10000);

}  // namespace arl
