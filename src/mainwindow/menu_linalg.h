#pragma once
// The Linear algebra menu: the matrix commands of the engine as complete user operations on
// matrix files, the matrix registers and the accumulator.

namespace qlb {

// 10 addition, 20 multiplication, 30 inversion, 40 dump, 50 accumulator into a matrix file,
// 60 matrix file into the accumulator; other items do what their menu entry says. Each
// sequence ends at the first dialog or command that leaves a non-zero error code; the
// dialog or the engine has reported it.
void mnuLineareAlgebra_Click(int Index);

}  // namespace qlb
