#include "registerwindows/header_dialogs.h"

namespace qlb {

RadiometryDialogMembers QFDIARSC;

}  // namespace qlb
