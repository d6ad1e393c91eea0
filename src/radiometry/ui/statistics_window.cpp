/*
 * Shows StatisticsWindowModel in a Qt dialog. The constructor creates the fields, the picture, the
 * scale labels and the buttons, then calls load(), which measures and refreshes. A button that
 * changes the model calls its method and then refresh(), which copies the texts into the widgets
 * and schedules a repaint; the picture then paints the model's line list through a reference. No
 * statistics are computed here, so widgets and model agree only after a refresh().
 */
#include "radiometry/ui/statistics_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/platform.h"
#include "core/ui/qt_platform.h"

namespace qlb {

namespace {

// The lowest byte is red: 0x0080FF gives red 255, green 128, blue 0, an orange.
QColor bgr(uint32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// Sets both colours in one call because setStyleSheet() replaces the widget's former sheet. An
// invalid background, the default, leaves the widget's own.
void colour(QWidget* w, QColor text, QColor background = QColor()) {
  QString style = QString("color: %1;").arg(text.name());
  if (background.isValid()) style += QString(" background-color: %1;").arg(background.name());
  w->setStyleSheet(style);
}

void bold(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setToolTip(QString::fromUtf8(tip));
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could trigger one
  // of them.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

HistogramPicture::HistogramPicture(const StatisticsWindowModel& model, double twipsX, double twipsY, QWidget* parent)
    : QWidget(parent), model_(model), twipsX_(twipsX), twipsY_(twipsY) {
  setObjectName("Picture1");
  setToolTip(QString::fromUtf8("Das Histogrammfenster von QUELBA"));
  // A unit is 12 twips: at 15 twips per pixel, 768 units give 614.4, so 614 + 1 = 615 pixels. The
  // extra pixel holds a line at the far edge, x = 768, which falls on pixel 614.
  setFixedSize(static_cast<int>(std::lround(12 * StatisticsWindowModel::kColumns / twipsX_)) + 1,
               static_cast<int>(std::lround(12 * StatisticsWindowModel::kHeight / twipsY_)) + 1);
}

// Paints what the last draw() of the model left, in list order, so later lines cover earlier ones.
void HistogramPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), bgr(0xE0E0E0));
  auto px = [this](double x) { return static_cast<int>(std::nearbyint(12 * x / twipsX_)); };
  auto py = [this](double y) { return static_cast<int>(std::nearbyint(12 * y / twipsY_)); };
  for (const StaLine& l : model_.lines()) {
    p.setPen(QColor(l.colour.r, l.colour.g, l.colour.b));
    p.drawLine(px(l.x1), py(l.y1), px(l.x2), py(l.y2));
  }
}

QFSHOSTA::QFSHOSTA(QWidget* parent) : QDialog(parent) {
  setObjectName(StatisticsWindowModel::kFormName);
  setWindowTitle(QString::fromUtf8(StatisticsWindowModel::kCaption));
  const double tx = platform().twipsPerPixelX(), ty = platform().twipsPerPixelY();

  auto* grid = new QGridLayout;
  const auto& specs = StatisticsWindowModel::fields();
  // Rounds up so that three columns hold all fields: 27 fields give 29 / 3 = 9 rows.
  const int perColumn = static_cast<int>((specs.size() + 2) / 3);
  for (size_t i = 0; i < specs.size(); ++i) {
    const StaFieldSpec& f = specs[i];
    auto* label = new QLabel(QString::fromUtf8(f.label), this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(f.control));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setToolTip(QString::fromUtf8(f.tip));
    edit->setFixedWidth(110);
    const std::string c = f.control;
    // The coloured labels double as the legend of the picture: minimum blue, maximum orange, black
    // level black and white level white, like the markers the model draws.
    if (c == "Text1") {
      colour(label, bgr(0xFF8080));
      colour(edit, bgr(0xC00000), bgr(0xFFC0C0));
    } else if (c == "Text2") {
      colour(label, bgr(0x0080FF));
      colour(edit, bgr(0x0080FF), bgr(0xC0E0FF));
    } else if (c == "Text5") {
      colour(label, Qt::black);
      colour(edit, Qt::black, bgr(0x808080));
    } else if (c == "Text6") {
      colour(label, Qt::white);
      colour(edit, bgr(0xC0C0C0), Qt::white);
    } else {
      colour(edit, Qt::black, bgr(0xF0F0F0));
    }
    if (c == "Text1" || c == "Text2" || c == "Text5" || c == "Text6") {
      bold(label);
      bold(edit);
    }
    // Fills column by column. Field 10 lands in row 1 of column 1, and as each column takes two
    // grid columns, its label goes to grid column 2 and its edit to 3.
    const int row = static_cast<int>(i) % perColumn, col = static_cast<int>(i) / perColumn;
    grid->addWidget(label, row, col * 2);
    grid->addWidget(edit, row, col * 2 + 1);
    // refresh() finds the edit again under this control name, which is also the key of the model's
    // texts.
    fields_[c] = edit;
  }

  histooben_ = new QLabel(this);
  histooben_->setObjectName("Histooben");
  histooben_->setToolTip(QString::fromUtf8("Pixelzahl, die voller S\xC3\xA4ulenh\xC3\xB6he entspricht"));
  picture_ = new HistogramPicture(model_, tx, ty, this);

  // The value labels sit at 80 + 1200 n twips from the picture's left edge.
  auto* scale = new QWidget(this);
  // The extra 60 pixels make room for the right-hand label, which starts 20 pixels before the
  // picture's right edge and is 80 wide.
  scale->setFixedSize(picture_->width() + 60, 20);
  for (int n = 0; n < 7; ++n) {
    histolinks_[n] = new QLabel(scale);
    histolinks_[n]->setObjectName(QString("Histolinks0_%1").arg(n));
    // 1200 twips are 100 units, so label n stands by the tick of column 100 n, whose value the
    // model puts into histolinks()[n].
    histolinks_[n]->move(static_cast<int>(std::lround((80 + 1200 * n) / tx)), 0);
    histolinks_[n]->setFixedWidth(70);
  }
  historechts_ = new QLabel(scale);
  historechts_->setObjectName("Historechts");
  historechts_->move(picture_->width() - 20, 0);
  historechts_->setFixedWidth(80);

  // Pairs each button with the model method it calls, so one loop can wire the whole row.
  struct B {
    const char* name;
    const char* caption;
    const char* tip;
    void (StatisticsWindowModel::*act)();
  };
  const B row1[] = {
      {"Histodurch10", "Height / 10", "Reduce histogram sensitivity", &StatisticsWindowModel::heightDiv10},
      {"Histomal10", "H\xC3\xB6he * 10", "Enlarge histogram sensitivity", &StatisticsWindowModel::heightMul10},
      {"BreiteDurch10", "Width / 10", "Enlarge histogram range", &StatisticsWindowModel::widthDiv10},
      {"BreiteMal10", "Breite * 10", "Reduce histogram range", &StatisticsWindowModel::widthMul10},
      {"NachLinks", "Shift &Left", "Histogram shift left", &StatisticsWindowModel::shiftLeft},
      {"NachRechts", "Shift &Right", "Histogram shift right", &StatisticsWindowModel::shiftRight},
  };
  auto* buttons1 = new QHBoxLayout;
  for (const B& b : row1) {
    auto* w = button(this, b.name, b.caption, b.tip);
    // act is captured by value because the row1 table is gone once the constructor returns. The
    // refresh has to follow the call, or the old picture would stay.
    connect(w, &QPushButton::clicked, this, [this, act = b.act] {
      (model_.*act)();
      refresh();
    });
    buttons1->addWidget(w);
  }
  auto* buttons2 = new QHBoxLayout;
  auto* reset = button(this, "Reset", "&Reset", "Original histogram without shift and enlargements");
  auto* rebuild = button(this, "Neuberechnung", "Re&build", "Statistics and histogramm recall");
  auto* dump = button(this, "Dump", "&Dump", "Histogram text output");
  auto* help = button(this, "Hilfe", "&Help", "Help");
  auto* close = button(this, "Schlie\xC3\x9F" "en", "C&lose", "Exit and continue");
  for (QPushButton* b : {reset, rebuild, dump, help, close}) buttons2->addWidget(b);
  connect(reset, &QPushButton::clicked, this, [this] {
    model_.reset();
    refresh();
  });
  // Goes through the dialog's own load(), which also refreshes. Dump and help leave the model
  // unchanged and need no refresh.
  connect(rebuild, &QPushButton::clicked, this, [this] { load(); });
  connect(dump, &QPushButton::clicked, this, [this] { model_.dump(); });
  connect(help, &QPushButton::clicked, this, [this] { model_.help(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(histooben_);
  layout->addWidget(picture_);
  layout->addWidget(scale);
  layout->addLayout(buttons1);
  layout->addLayout(buttons2);
  // Ties the dialog to the size its layout asks for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Comes last because refresh() writes to every label, edit and picture created above.
  load();
}

void QFSHOSTA::load() {
  // The statistics fill their fields after the drawing; the window shows the result at once.
  model_.load();
  refresh();
}

// Copies the model's present state without changing it, so it may be called at any time after
// construction.
void QFSHOSTA::refresh() {
  for (auto& [control, edit] : fields_) edit->setText(toQt(model_.text(control)));
  histooben_->setText(toQt(model_.histooben()));
  for (int n = 0; n < 7; ++n) histolinks_[n]->setText(toQt(model_.histolinks()[n]));
  historechts_->setText(toQt(model_.historechts()));
  // Only schedules the repaint; paintEvent() reads the lines when Qt gets to it.
  picture_->update();
}

void registerRadiometryWindows() {
  QtPlatform::registerSingleWindow<QFSHOSTA>(StatisticsWindowModel::kFormName);
}

}  // namespace qlb
