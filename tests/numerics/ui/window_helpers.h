#pragma once
// What the numerics window tests share beyond the named children and screenshots: a click
// on a named button and the open windows of one kind.

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "support/qt_children.h"

namespace qlb::test {

inline void click(QWidget* w, const QString& name) {
  QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

template <class Window>
std::vector<QPointer<Window>> openWindows() {
  std::vector<QPointer<Window>> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<Window*>(t); w && w->isVisible()) out.emplace_back(w);
  return out;
}

}  // namespace qlb::test
