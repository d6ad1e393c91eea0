#include "registerwindows/header_dialogs.h"

#include "core/errors.h"
#include "core/platform.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace qlb {

RadiometryDialogMembers QFDIARSC;

void headerDialogSaveChanges(HeaderSaveScope scope) {
  const bool whole = scope == HeaderSaveScope::WholeFile;
  int16_t& changed = whole ? RMAccChanged : RMAccHdrChanged;
  if (!RMHasFileName(0) || RMAccReadOnly != 0) {
    changed = -1;
    return;
  }
  if (platform().showMessage(whole ? "Save the changed fiximage file?" : "Save the changed fiximage header?",
                             kApplicationTitle, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
    changed = -1;
    return;
  }
  FIXErrCode = 0;
  // A failure of the file system must not escape a dialog's button: it is kept as a
  // trapped failure, and the old file stays as it was.
  fixTrap([&] {
    if (whole)
      FIXMatWrite(RMHdr[0], RM00, RMFile[0], FixUi::StatusAndProgress);
    else
      FIXHdrWrite(RMHdr[0], RMFile[0]);
  });
  changed = FIXErrCode != 0 ? -1 : 0;
  // Without this the status field would still read as if the write were under way.
  if (FIXErrCode != 0) platform().setStatusText(FIXDescErrorText(FIXErrCode));
}

}  // namespace qlb
