// The peer of the start-up benchmark: the smallest Qt Widgets program with a main window, a
// menu and a label. It reports "shown" the same way ARL32 does (ARL_TRACE_LOG) once its event
// loop has run with the window up.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Peer"));
  window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
  window.setCentralWidget(new QLabel(QStringLiteral("Hello"), &window));
  window.resize(649, 484);
  window.show();
  QTimer::singleShot(0, [] {
    QFile log(QString::fromLocal8Bit(qgetenv("ARL_TRACE_LOG")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write("shown\n");
  });
  return QApplication::exec();
}
