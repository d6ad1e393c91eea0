#pragma once
// The modeless statistics and histogram window: the statistics fields, the histogram picture
// with its value labels and the zoom, shift, dump, help and close buttons. Every rule lives
// in StatisticsWindowModel; the window forwards its buttons and shows.

#include <QDialog>
#include <array>
#include <map>
#include <string>

#include "radiometry/statistics_window.h"

class QLabel;
class QLineEdit;

namespace qlb {

// The histogram area: the model's lines, a logical unit being 12 twips.
class HistogramPicture : public QWidget {
  Q_OBJECT
 public:
  HistogramPicture(const StatisticsWindowModel& model, double twipsX, double twipsY, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const StatisticsWindowModel& model_;
  double twipsX_, twipsY_;
};

class QFSHOSTA : public QDialog {
  Q_OBJECT
 public:
  explicit QFSHOSTA(QWidget* parent = nullptr);
  const StatisticsWindowModel& model() const { return model_; }

 private:
  void refresh();
  void load();

  StatisticsWindowModel model_;
  std::map<std::string, QLineEdit*> fields_;
  HistogramPicture* picture_ = nullptr;
  QLabel* histooben_ = nullptr;
  std::array<QLabel*, 7> histolinks_{};
  QLabel* historechts_ = nullptr;
};

// Makes the radiometry windows known to the platform by form name ("QFSHOSTA": one
// instance, brought to the front when it is open).
void registerRadiometryWindows();

}  // namespace qlb
