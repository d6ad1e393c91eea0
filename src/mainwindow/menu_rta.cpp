#include "mainwindow/menu_rta.h"

#include "help/help_menu.h"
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
  RTADebuggerProgramText = [] { return QFRTADEB.text1; };
}

}  // namespace qlb
