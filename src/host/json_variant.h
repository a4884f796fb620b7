// Variants as JSON values of the host protocol. Plain JSON on input for the
// obvious cases (string, true/false, integer -> Long, other number -> Double,
// null -> Null); the typed form {"type": "...", "value": ...} for every type, which
// is also what answers always use. Objects travel by the name the session gave
// them: {"type":"Object","class":"address","name":"a"}; Nothing has "name": null.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "mervox/variant.h"

namespace mervox::host {

// A request that the protocol cannot carry out (bad JSON, field, value or name).
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The object a name stands for; throws ProtocolError when there is none.
using ObjectLookup = std::function<ObjectPtr(const std::string& name)>;
// The name an object is known by (giving it one when it has none yet).
using ObjectNamer = std::function<std::string(const ObjectPtr& object)>;

// A value of a request. {"ref": NAME} is short for {"type":"Object","name":NAME}.
// Throws ProtocolError for anything that is not a value.
Variant VariantFromJson(const nlohmann::json& j, const ObjectLookup& lookup);
// The typed form of v.
nlohmann::ordered_json VariantToJson(const Variant& v, const ObjectNamer& namer);

}  // namespace mervox::host
