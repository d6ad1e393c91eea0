/*
 * Connects the RT assembler to the Help texts, the abort question and the Extras menu in one
 * registration call.
 */
#include "mainwindow/menu_rta.h"

#include "core/platform.h"
#include "help/help_menu.h"
#include "mainwindow/menu_extras.h"
#include "rta/abort_question.h"
#include "rta/debugger.h"
#include "rta/doc_text.h"
#include "rta/listings.h"
#include "rta/processor_state.h"

namespace qlb {

void registerRtaMenuHandlers() {
  setHelpDocumentationSource(kHelpRtaDocumentation, RTADocText);
  setHelpDocumentationSource(kHelpRtaCallProtocol, RTAExecProtocol);
  RTASicherheitsabfrage = RTAAbortQuestion;
  // Read at each call, so the caller gets the debugger's text as it stands then, not as it was at
  // registration.
  RTADebuggerProgramText = [] { return QFRTADEB.text1; };
  registerExtrasItem(85, [] { platform().showWindow(kFormRtaDebugger, false); });
}

}  // namespace qlb
