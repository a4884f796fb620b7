// The page-context setters that address and MailMerge both publish, with the
// same names, parameters and order in each interface: one registration for
// both classes.
#pragma once

#include "mervox/automation/registry.h"

namespace mervox::registration {

// Registers SysDebug, OnErrorOnly, RemoteHostIP, Connection and TextID, in that
// order, as methods of C bound to C's member functions of those names.
template <typename C>
void RegisterPageContextSetters(automation::ClassBuilder<C>& cls) {
  using automation::Arg;
  cls.Method("SysDebug", &C::SysDebug, {Arg("bDebug")});
  cls.Method("OnErrorOnly", &C::OnErrorOnly, {Arg("bErrOnly")});
  cls.Method("RemoteHostIP", &C::RemoteHostIP, {Arg("IPAddress")});
  cls.Method("Connection", &C::Connection, {Arg("connectionString")});
  cls.Method("TextID", &C::TextID, {Arg("TxtID")});
}

}  // namespace mervox::registration
