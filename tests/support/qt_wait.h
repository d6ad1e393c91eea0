#pragma once
// Waiting in window tests: the event loop runs while a test waits, so that what an event
// sets off has happened afterwards. Header only: the support library itself has no Qt.

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace qlb::test {

// Lets the event loop run until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the event loop for a while: what a key still sets off has happened afterwards.
inline void settle(int milliseconds = 300) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace qlb::test
