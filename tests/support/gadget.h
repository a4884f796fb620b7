// Gadget: a class of the test kit, registered with a member of every binding
// form (typed parameters, by-reference ones, defaults, properties, a lambda,
// an argument struct, a not-implemented member, OnStartPage), and the module
// gadgetmod. A test program that uses either names kGadgetProgId, which keeps
// the registration linked in.
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "mervox/collections.h"
#include "mervox/error.h"
#include "mervox/object.h"
#include "mervox/variant.h"
#include "mervox/web/scripting_context.h"

namespace mervox::testing {

// "mervox170100.Gadget".
extern const char kGadgetProgId[];

// The argument struct of Gadget::Place; `unused` is a field no parameter names.
struct Order {
  std::string item{};
  int32_t count = 1;
  bool rush = false;
  std::string note = "none";
  int32_t unused = 9;
};

// A small class registered by the test kit for the automation and host tests
// (as "mervox170100.Gadget", with the module "gadgetmod").
class Gadget : public Object {
 public:
  std::string_view ClassName() const override { return "Gadget"; }

  std::string LastSql;       // public field: get + put
  const int32_t Serial = 7;  // const field: get only

  std::string Join(const std::string& a, int32_t n, bool flag) {
    return a + ":" + std::to_string(n) + ":" + (flag ? "T" : "F");
  }
  // Doubles n in place, upper-cases s in place.
  void Twice(int32_t& n, std::string& s) {
    n *= 2;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  int16_t Small(int16_t x) const { return x; }
  double Half(double x) { return x / 2; }
  Date NextDay(Date d) { return Date{d.oa + 1}; }
  Variant Echo(const Variant& v) { return v; }
  std::string Describe(const std::shared_ptr<Dictionary>& dict) {
    return dict ? "dict:" + std::to_string(dict->Count()) : "nothing";
  }
  // Assigns to its by-ref parameter, then fails.
  void SetThenFail(std::string& out) {
    out = "assigned";
    throw AutomationError(5, "failed after assigning");
  }
  void Throws() { throw std::runtime_error("boom"); }
  // Keeps what the request context carried; a cookie "fail" makes it raise.
  void OnStartPage(const std::shared_ptr<web::ScriptingContext>& context) {
    const auto& request = context->Request();
    if (!request) Raise(kErrObjectNotSet);
    if (request->HasCookie("fail")) throw AutomationError(kErrObjectNotSet, "no start");
    LastSql = "admin=" + std::string(request->IsAuthenticatedAdministrator() ? "1" : "0") +
              " ADMIN=" + request->Cookie("admin") +
              " names=" + std::to_string(request->FormCount()) +
              " Tick=" + request->FormItem("tick");
  }
  // Doubles the count and notes what it saw; "fail" as the item raises after that.
  std::string Place(Order& o) {
    std::string seen = o.item + ":" + std::to_string(o.count) + ":" + (o.rush ? "T" : "F") + ":" +
                       o.note + ":" + std::to_string(o.unused);
    o.count *= 2;
    o.note = "placed";
    if (o.item == "fail") throw AutomationError(5, "failed after assigning");
    return seen;
  }
  std::string Peek(const Order& o) { return o.item; }
  int32_t Level() const { return level_; }
  void SetLevel(int32_t level) { level_ = level; }

 private:
  int32_t level_ = 0;
};

}  // namespace mervox::testing
