#pragma once
// The help window without its widgets: the current page as the window shows it (caption,
// page-number label, text and font), the contents and glossary lists, the navigation
// handlers and the resize rule. The Qt window forwards its events here and draws the state.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

// A place in twips.
struct TwipsRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class HelpWindowModel {
 public:
  // Window size at design time, in twips.
  static constexpr int kWidth = 9405;
  static constexpr int kHeight = 7365;
  static constexpr const char* kCancelEntry = "{Abbrechen}";

  // Form_Load: fills both lists and shows the current page.
  void load();
  // Form_Show: shows the current help page.
  void show();

  // Navigation: each writes its status text, looks the page up and shows it.
  void firstPage();
  void previousPage();
  void nextPage();
  void previousChapter();
  void nextChapter();
  // The entry chosen in the contents or glossary list; false when the entry does nothing
  // ("{Abbrechen}", or the blank separator of the contents).
  bool contentsChosen(const std::string& entry);
  bool glossaryChosen(const std::string& entry);

  // Form_Resize, with the window's outer size in twips: fits the text field.
  void resize(int widthTwips, int heightTwips);

  // The entries of the contents list (in text order) and of the glossary list (sorted),
  // each ending with "{Abbrechen}".
  const std::vector<std::string>& contentsEntries() const { return contents_; }
  const std::vector<std::string>& glossaryEntries() const { return glossary_; }

  const std::string& caption() const { return caption_; }
  const std::string& pageNumberLabel() const { return pageNumber_; }
  const std::string& text() const { return text_; }
  const std::string& fontName() const { return fontName_; }
  int fontPoints() const { return fontPoints_; }
  bool monospaced() const { return monospaced_; }
  const TwipsRect& textPlace() const { return textPlace_; }

 private:
  std::vector<std::string> contents_;
  std::vector<std::string> glossary_;
  std::string caption_;
  std::string pageNumber_;
  std::string text_;
  std::string fontName_;
  int fontPoints_ = 10;
  bool monospaced_ = false;
  TwipsRect textPlace_{120, 420, 9192, 6852};
};

// The order of the sorted glossary list: letter case and accents do not count (Ä sorts
// with A, ß as ss), signs come before digits and digits before letters.
bool helpListLess(const std::string& a, const std::string& b);

}  // namespace qlb
