// Member tables of the platform's own objects (dictionaries, collection and its
// enumerator, request), so that a script can use such an object once it holds
// one. None is creatable by ProgID: the site or a method of the library hands
// them out.
#include "mervox/automation/registry.h"
#include "mervox/collections.h"
#include "mervox/web/scripting_context.h"

MERVOX_REGISTER_CLASS(Dictionary) {
  using mervox::Dictionary;
  cls.Method("Add", &Dictionary::Add, {Arg("Key"), Arg("Item")});
  cls.Method("Exists", &Dictionary::Exists, {Arg("Key")});
  cls.Getter("Item", &Dictionary::Item, {Arg("Key")});
  cls.Putter("Item", &Dictionary::SetItem, {Arg("Key"), Arg("Item")});
  cls.Method("Remove", &Dictionary::Remove, {Arg("Key")});
  cls.Method("RemoveAll", &Dictionary::RemoveAll);
  cls.Getter("Count", &Dictionary::Count);
}

MERVOX_REGISTER_CLASS(Collection) {
  using mervox::Collection;
  cls.Method("Add", &Collection::Add, {Arg("Item"), Arg("Key").Optional()});
  cls.Getter("Count", &Collection::Count);
  cls.Method("Item", [](const Collection& c, const Variant& index) { return c.Item(index); },
             {Arg("Index")});
  cls.Method("Remove", [](Collection& c, const Variant& index) { c.Remove(index); },
             {Arg("Index")});
  cls.Getter("NewEnum", &Collection::NewEnum);
  cls.DefaultMember("Item");
}

MERVOX_REGISTER_CLASS(Enumerator) {
  using mervox::Enumerator;
  cls.Method("Next", &Enumerator::Next);
  cls.Method("Skip", &Enumerator::Skip, {Arg("celt")});
  cls.Method("Reset", &Enumerator::Reset);
  cls.Method("Clone", &Enumerator::Clone);
}

MERVOX_REGISTER_CLASS(AppDictionary) {
  using mervox::AppDictionary;
  cls.Getter("Count", &AppDictionary::Count);
  cls.Method("Exists", &AppDictionary::Exists, {Arg("Key")});
  cls.Getter("Item", &AppDictionary::Item, {Arg("Key")});
}

MERVOX_REGISTER_CLASS_TYPE(::mervox::web::ScriptingContext, ScriptingContext) {
  cls.Getter("Request", &mervox::web::ScriptingContext::Request);
}

MERVOX_REGISTER_CLASS_TYPE(::mervox::web::Request, Request) {
  using mervox::web::Request;
  cls.Getter("Cookies", &Request::Cookie, {Arg("Name")});
  cls.Getter("Form", &Request::FormItem, {Arg("Name")});
}
