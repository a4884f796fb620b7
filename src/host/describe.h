// What `mervox describe` shows: the classes and modules of the type library
// with their members, parameter names, types, by-reference marks and defaults,
// read from the registry's member tables, as VB-style declarations or as JSON.
// Reads only the registry, which is fixed once the library has loaded.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "mervox/automation/member_table.h"

namespace mervox::host {

// What a describe target names.
struct DescribeScope {
  std::vector<const automation::ClassInfo*> classes;
  std::vector<const automation::ModuleInfo*> modules;
  std::string member;  // "" for every member
};

// The scope of target: "" is everything; a ProgID, a class name or a module
// name (any case, with or without the ProgID prefix) is that class or module;
// either may be followed by ".MEMBER". An unknown name throws ProtocolError
// saying what is missing.
DescribeScope ResolveDescribeTarget(std::string_view target);

// One line per class or module, then one indented declaration per way of
// reaching each member:
//   class address (mervox170100.address)
//     Property Get LastSql() As String
//     Property Let LastSql(value As String)
//     Sub TextID(TxtID As Long)
//     Function InsertIndividualAddress(individualRef As Long, Optional ByRef Display As String, ...
//   module general
//     Function SqlQuote(text As String) As Variant
std::string DescribeText(const DescribeScope& scope);
// {"classes": [{"name", "progid", "creatable", "members": [...]}], "modules": [{"name",
// "functions": [...]}]}; a member is {"name", "method"|"get"|"put": {"result", "params"}},
// a parameter {"name", "type", "byref", "optional"[, "default"]}, with the default in the
// host's typed value form.
nlohmann::ordered_json DescribeJson(const DescribeScope& scope);

}  // namespace mervox::host
