#pragma once
// Small builders the windows share for controls that carry their form's control name.

#include <QPushButton>
#include <QString>

namespace qlb {

// A push button named as the form's control, with its caption and tooltip (none when
// empty); it does not take Enter for itself.
inline QPushButton* namedButton(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  if (*tip) b->setToolTip(QString::fromUtf8(tip));
  b->setAutoDefault(false);
  return b;
}

}  // namespace qlb
