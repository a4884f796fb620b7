// Object: the base of every automation object (the stand-in for IDispatch).
// Variants hold objects by shared_ptr; the automation layer finds a class's
// member table through ClassName(). Objects are used on one thread only.
#pragma once

#include <memory>
#include <string_view>

namespace mervox {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // The class name of the type library ("address", "FormValidator", ...).
  virtual std::string_view ClassName() const = 0;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace mervox
