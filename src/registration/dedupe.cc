// Type library: the class dedupe, its members in interface order.
#include "mervox/dedupe.h"

#include "mervox/automation/registry.h"

using mervox::dedupe;

MERVOX_REGISTER_CLASS(dedupe) {
  cls.Factory([] { return std::make_shared<dedupe>(); });
  cls.Property("DNSConnectionString", &dedupe::DNSConnectionString);
  cls.Property("onlyValidContacts", &dedupe::onlyValidContacts);
  cls.Method("addColumns", &dedupe::addColumns, {Arg("key"), Arg("Item")});
  cls.Method("addContactColumns", &dedupe::addContactColumns, {Arg("key"), Arg("Item")});
  cls.Method("search", &dedupe::search);
  cls.Getter("SearchSQL", &dedupe::SearchSQL);
}
