#pragma once
// Finding a window's controls by their control names in window tests, and saving what a
// window looks like when QUELBA_SCREENSHOTS names a folder. Header only: the support
// library itself has no Qt.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <cstdlib>

namespace qlb::test {

template <class W>
W* child(QWidget* w, const QString& name) {
  auto* c = w->findChild<W*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}
template <class W>
W* child(QWidget* w, const char* name) {
  return child<W>(w, QString::fromUtf8(name));
}

// Saves the widget as drawn (grab() repaints it) into $QUELBA_SCREENSHOTS/<name>.png.
inline void snapshot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QUELBA_SCREENSHOTS")) w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace qlb::test
