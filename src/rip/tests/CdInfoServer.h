// The tests' CD database server (arl_cdinfo_testserver): started on a free port with a folder of
// answers, stopped by its process id.
#pragma once

#include <QProcess>

#include <csignal>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

// Runs the test server as a child process for one fixture.
class CdInfoServer {
 public:
  // The port is read from the server's first line of output; if starting or that line takes longer
  // than 5 s, port_ stays 0.
  explicit CdInfoServer(const std::string& folder) : folder_(folder) {
    process_.setProgram(QStringLiteral(ARL_CDINFO_TESTSERVER));
    process_.setArguments({QString::fromStdString(folder)});
    process_.start();
    if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
      port_ = process_.readLine().trimmed().toInt();
  }
  ~CdInfoServer() { Stop(); }
  // Sends SIGTERM to the server's process id and waits up to 5 s; it returns at once if the
  // process is not running, so the destructor after an explicit Stop does nothing.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string cddbUrl() const { return base() + "/~cddb/cddb.cgi"; }
  // Writes the body to a file with that name in the answer folder; binary mode keeps the "\r\n"
  // line ends.
  void Answer(const std::string& name, const std::string& body) const {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << body;
  }

 private:
  std::string folder_;
  QProcess process_;
  int port_ = 0;
};
