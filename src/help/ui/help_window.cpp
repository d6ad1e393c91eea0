/*
 * Draws the help window with Qt widgets and passes its events to the model. The constructor
 * creates and places the widgets, loads the model, fills both lists from it and connects the
 * signals. A button or list choice changes the model first; refresh() then copies text, font, page
 * number and caption to the widgets. Positions are kept in twips and turned into pixels by
 * place().
 */
#include "help/ui/help_window.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include "core/ui/monospaced_font.h"
#include "core/ui/qt_platform.h"
#include "help/help_display.h"

namespace qlb {

// The widgets are children of the dialog, so Qt deletes them with it and the member pointers own
// nothing.
QFSHOHLP::QFSHOHLP(QWidget* parent) : QDialog(parent) {
  setObjectName("QFSHOHLP");
  QFont formFont("MS Sans Serif");
  formFont.setPointSizeF(9.75);
  setFont(formFont);
  QFont smallFont("MS Sans Serif");
  smallFont.setPointSizeF(8.25);

  pageNumber_ = new QLabel(this);
  pageNumber_->setObjectName("Seitennummer");
  place(pageNumber_, 120, 120, 552, 192);

  struct ButtonDef {
    const char* name;
    int left;
    QStyle::StandardPixmap icon;
    const char* tip;
    // A pointer to the model's method, so that a single click handler serves all the buttons of
    // the table.
    void (HelpWindowModel::*action)();
  };
  const ButtonDef buttons[] = {
      {"Seite1", 780, QStyle::SP_MediaSkipBackward, "1st chapter, 1st page",
       &HelpWindowModel::firstPage},
      {"VorhergehendesKapitel", 1140, QStyle::SP_MediaSeekBackward, "previous chapter",
       &HelpWindowModel::previousChapter},
      {"VorhergehendeSeite", 1500, QStyle::SP_ArrowLeft, "Previous page",
       &HelpWindowModel::previousPage},
      {"N\xC3\xA4" "chsteSeite", 1860, QStyle::SP_ArrowRight, "Next page ",
       &HelpWindowModel::nextPage},
      {"N\xC3\xA4" "chstesKapitel", 2220, QStyle::SP_MediaSeekForward, "Next chapter ",
       &HelpWindowModel::nextChapter},
  };
  for (const ButtonDef& def : buttons) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromUtf8(def.name));
    b->setIcon(style()->standardIcon(def.icon));
    b->setToolTip(toQt(def.tip));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    b->setAutoDefault(false);
    place(b, def.left, 60, 312, 312);
    // Copied for the lambda, because the table def refers to is gone once the constructor returns,
    // while clicks come later.
    const auto action = def.action;
    connect(b, &QPushButton::clicked, this, [this, action] {
      (model_.*action)();
      refresh();
    });
    // Remembered for refresh(), which gives this button the focus.
    if (def.action == &HelpWindowModel::nextPage) nextPage_ = b;
  }

  auto* glossaryLabel = new QLabel("Glossar:", this);
  glossaryLabel->setObjectName("Label2");
  glossaryLabel->setToolTip("Glossar");
  glossaryLabel->setFont(smallFont);
  place(glossaryLabel, 2640, 120, 672, 192);

  glossary_ = new QComboBox(this);
  glossary_->setObjectName("GlossarBox");
  glossary_->setToolTip("Glossar");
  glossary_->setFont(smallFont);
  place(glossary_, 3360, 60, 2595, 315);

  auto* contentsLabel = new QLabel("Content:", this);
  contentsLabel->setObjectName("Label1");
  contentsLabel->setToolTip("Content");
  contentsLabel->setFont(smallFont);
  place(contentsLabel, 6060, 120, 855, 195);

  contents_ = new QComboBox(this);
  contents_->setObjectName("IndexBox");
  contents_->setToolTip("Content");
  contents_->setFont(smallFont);
  place(contents_, 6780, 60, 2535, 315);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName("Text");
  text_->setToolTip("Actual help page");
  text_->setReadOnly(true);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette pal = text_->palette();
  pal.setColor(QPalette::Base, QColor(255, 255, 224));
  pal.setColor(QPalette::Text, Qt::black);
  text_->setPalette(pal);
  // The model has not seen a resize yet, so this is its initial place.
  const TwipsRect& t = model_.textPlace();
  place(text_, t.left, t.top, t.width, t.height);

  const double tpp = twipsPerPixel();
  // Comes after text_ is created, because resizeEvent places that widget.
  resize(static_cast<int>(HelpWindowModel::kWidth / tpp),
         static_cast<int>(HelpWindowModel::kHeight / tpp));

  // Form_Load
  model_.load();
  for (const std::string& e : model_.contentsEntries()) contents_->addItem(toQt(e));
  for (const std::string& e : model_.glossaryEntries()) glossary_->addItem(toQt(e));
  // Adding entries to an empty combo box selects the first one; -1 clears this, so that no entry
  // looks chosen when the window opens.
  contents_->setCurrentIndex(-1);
  glossary_->setCurrentIndex(-1);
  // activated is sent for a choice by the user, not for setCurrentIndex, and also when the same
  // entry is picked again. When the model answers false, nothing is redrawn.
  connect(contents_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && model_.contentsChosen(fromQt(contents_->itemText(i)))) refresh();
  });
  connect(glossary_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && model_.glossaryChosen(fromQt(glossary_->itemText(i)))) refresh();
  });
  refresh();
}

// An inch has 1440 twips, so 96 dpi gives 15 twips per pixel; the same 15 is used when no
// resolution is reported.
double QFSHOHLP::twipsPerPixel() const {
  const int dpi = logicalDpiX();
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

void QFSHOHLP::place(QWidget* w, int left, int top, int width, int height) {
  const double tpp = twipsPerPixel();
  // Fractions of a pixel are cut off: at 96 dpi a button of 312 twips becomes 20 pixels wide, from
  // 20.8.
  w->setGeometry(static_cast<int>(left / tpp), static_cast<int>(top / tpp),
                 static_cast<int>(width / tpp), static_cast<int>(height / tpp));
}

void QFSHOHLP::refresh() {
  QFont font = model_.monospaced() ? monospacedFont(toQt(model_.fontName()), model_.fontPoints())
                                    : QFont(toQt(model_.fontName()), model_.fontPoints());
  // Lets Qt choose a sans-serif substitute when the named font is not installed.
  if (!model_.monospaced()) font.setStyleHint(QFont::SansSerif);
  text_->setFont(font);
  // Depends on the font just chosen, so it must be set again whenever the font changes: a tab stop
  // is eight average characters wide.
  text_->setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());
  text_->setPlainText(toQt(model_.text()).replace("\r\n", "\n"));
  pageNumber_->setText(toQt(model_.pageNumberLabel()));
  setWindowTitle(toQt(model_.caption()));
  // The constructor also calls refresh(), before the window is shown. Later calls move the focus
  // here, so the space bar leafs on after a list choice too.
  if (isVisible()) nextPage_->setFocus();
  update();
}

void QFSHOHLP::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const double tpp = twipsPerPixel();
  const QRect outer = frameGeometry();
  // The model expects the outer size, frame included, and takes off its own allowances; the client
  // size would make the text field too small.
  model_.resize(static_cast<int>(outer.width() * tpp), static_cast<int>(outer.height() * tpp));
  const TwipsRect& t = model_.textPlace();
  place(text_, t.left, t.top, t.width, t.height);
}

void registerHelpWindow() {
  // A new window is built for every call, so its constructor loads the lists and the page current
  // at that moment.
  QtPlatform::registerWindow("QFSHOHLP", [](QWidget* parent) -> QDialog* { return new QFSHOHLP(parent); });
  QtPlatform::setHelpShower([](const std::string& pageTitle) { SUBHelpShow(pageTitle, ""); });
}

}  // namespace qlb
