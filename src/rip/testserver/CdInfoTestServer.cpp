// A CD database server for the tests, on 127.0.0.1 at a free port (printed as the first line of
// standard output): the CDDB protocol over HTTP and the MusicBrainz disc-id look-up, answered
// from files of the folder given as the argument:
//   cddb-query-<discid>        body of the answer to "cddb query <discid> ..." (else 202)
//   cddb-read-<cat>-<discid>   body of the answer to "cddb read <cat> <discid>" (else 401)
//   mb-<discid>.json           body of /ws/2/discid/<discid> (else 404)
//   silent                     when present, requests are accepted and never answered
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace {

QByteArray FileOr(const QDir& dir, const QString& name, bool* found) {
  QFile f(dir.filePath(name));
  *found = f.open(QIODevice::ReadOnly);
  return *found ? f.readAll() : QByteArray();
}

QByteArray Answer(const QDir& dir, const QByteArray& target) {
  const QUrl url(QString::fromLatin1(target));
  int status = 200;
  QByteArray body;
  bool found = false;
  if (url.path().startsWith(QStringLiteral("/ws/2/discid/"))) {
    const QString id = url.path().mid(13);
    body = FileOr(dir, QStringLiteral("mb-") + id + QStringLiteral(".json"), &found);
    if (!found) {
      status = 404;
      body = "{\"error\":\"Not Found\",\"help\":\"For usage, please see: https://musicbrainz.org/development/mmd\"}";
    }
  } else {
    QString cmd = QUrlQuery(url).queryItemValue(QStringLiteral("cmd"), QUrl::FullyDecoded);
    cmd.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QStringList words = cmd.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 3 && words[0] == QStringLiteral("cddb") && words[1] == QStringLiteral("query")) {
      body = FileOr(dir, QStringLiteral("cddb-query-") + words[2], &found);
      if (!found) body = "202 No match for disc ID " + words[2].toLatin1() + ".\r\n";
    } else if (words.size() >= 4 && words[0] == QStringLiteral("cddb") && words[1] == QStringLiteral("read")) {
      body = FileOr(dir, QStringLiteral("cddb-read-") + words[2] + QLatin1Char('-') + words[3], &found);
      if (!found) body = "401 Specified CDDB entry not found.\r\n";
    } else {
      body = "500 Unrecognized command.\r\n";
    }
  }
  const QByteArray reason = status == 200 ? "OK" : "Not Found";
  return "HTTP/1.0 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: text/plain; charset=UTF-8\r\n" +
         "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
  std::printf("%u\n", static_cast<unsigned>(server.serverPort()));
  std::fflush(stdout);
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      QObject::connect(s, &QTcpSocket::readyRead, s, [s, dir] {
        if (dir.exists(QStringLiteral("silent"))) {
          s->readAll();
          return;
        }
        QByteArray& buffer = *s->property("buffer").value<QByteArray*>();
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
        const QList<QByteArray> parts = line.split(' ');
        s->write(Answer(dir, parts.size() >= 2 ? parts[1] : QByteArray("/")));
        s->disconnectFromHost();
      });
      auto* buffer = new QByteArray;
      s->setProperty("buffer", QVariant::fromValue(buffer));
      QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
    }
  });
  return app.exec();
}
