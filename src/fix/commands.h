#pragma once
// The operations of the Fix image library that the command table names. The library sits
// below the command engine and knows no command table: the caller hands it the binder of
// the table (commandBinder).

#include "fix/header_protocol.h"

namespace qlb::fix {

template <class Bind>
void registerCommands(Bind&& bind) {
  bind("Fix-Parser", &EXCFixParser);
}

}  // namespace qlb::fix
