#pragma once
// The toolbar: 35 picture buttons served by one click handler. A button runs the handler of
// a menu item (so that both behave alike), sends one command, or selects the mouse tool of
// the picture.

#include <cstdint>
#include <vector>

namespace qlb {

struct ToolbarButton {
  int32_t index;
  const char* tooltip;
};

// The buttons in index order.
const std::vector<ToolbarButton>& toolbarButtons();

void TSchaltflächenleiste_Click(int32_t Index);

}  // namespace qlb
