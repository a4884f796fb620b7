// The request handling of `mervox host`.
#include "host/host_session.h"

#include <algorithm>
#include <initializer_list>
#include <istream>
#include <ostream>

#include "host/json_variant.h"
#include "host/request_line.h"
#include "mervox/automation/registry.h"
#include "mervox/collections.h"
#include "mervox/db/connection.h"
#include "mervox/env.h"
#include "mervox/error.h"
#include "mervox/text.h"
#include "mervox/web/scripting_context.h"

namespace mervox::host {

using automation::Callable;
using automation::InvokeKind;

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

[[noreturn]] void Bad(const std::string& what) { throw ProtocolError(what); }

// Only the named fields may appear.
void AllowFields(const json& request, std::initializer_list<const char*> allowed) {
  for (const auto& item : request.items()) {
    bool known = item.key() == "op" || item.key() == "id";
    for (const char* name : allowed) known = known || item.key() == name;
    if (!known) Bad("unexpected field \"" + item.key() + "\"");
  }
}

const json& Required(const json& request, const char* field) {
  auto it = request.find(field);
  if (it == request.end()) Bad(std::string("missing field \"") + field + "\"");
  return *it;
}

std::string RequiredText(const json& request, const char* field) {
  const json& value = Required(request, field);
  if (!value.is_string()) Bad(std::string("field \"") + field + "\" must be a text");
  return value.get<std::string>();
}

std::string RequiredName(const json& request, const char* field) {
  std::string name = RequiredText(request, field);
  if (name.empty()) Bad(std::string("field \"") + field + "\" must not be empty");
  return name;
}

const json* Optional(const json& request, const char* field) {
  auto it = request.find(field);
  return it == request.end() ? nullptr : &*it;
}

std::string TextOf(const json& value, const std::string& what) {
  if (!value.is_string()) Bad(what + " must be a text");
  return value.get<std::string>();
}

// The request context: {"cookies": {NAME: TEXT}, "form": [[NAME, TEXT], ...] or
// {NAME: TEXT or [TEXT, ...]}, "admin": true/false}.
std::shared_ptr<web::Request> RequestFrom(const json& context) {
  if (!context.is_object()) Bad("\"context\" must be an object");
  auto request = std::make_shared<web::Request>();
  for (const auto& item : context.items()) {
    const std::string& key = item.key();
    const json& value = item.value();
    if (key == "cookies") {
      if (!value.is_object()) Bad("\"cookies\" must be an object of texts");
      for (const auto& cookie : value.items()) {
        request->SetCookie(cookie.key(), TextOf(cookie.value(), "a cookie value"));
      }
    } else if (key == "form") {
      if (value.is_array()) {
        for (const json& field : value) {
          if (!field.is_array() || field.size() != 2) Bad("a form field is [NAME, VALUE]");
          request->AddFormField(TextOf(field[0], "a form field name"),
                                TextOf(field[1], "a form field value"));
        }
      } else if (value.is_object()) {
        for (const auto& field : value.items()) {
          if (field.value().is_array()) {
            for (const json& v : field.value()) {
              request->AddFormField(field.key(), TextOf(v, "a form field value"));
            }
          } else {
            request->AddFormField(field.key(), TextOf(field.value(), "a form field value"));
          }
        }
      } else {
        Bad("\"form\" must be an array of [NAME, VALUE] or an object");
      }
    } else if (key == "admin") {
      if (!value.is_boolean()) Bad("\"admin\" must be true or false");
      request->SetAuthenticatedAdministrator(value.get<bool>());
    } else {
      Bad("unexpected field \"" + key + "\" in \"context\"");
    }
  }
  return request;
}

// Records the statements a request sends when it asks for "trace": true, and
// hands them to the answer when the request ends (also when the call raised).
class Trace {
 public:
  Trace(const json& request, ordered_json& into) : into_(into) {
    const json* flag = Optional(request, "trace");
    if (!flag) return;
    if (!flag->is_boolean()) Bad("\"trace\" must be true or false");
    on_ = flag->get<bool>();
    if (on_) db::TapStart();
  }
  ~Trace() {
    if (!on_) return;
    try {
      ordered_json sent = ordered_json::array();
      for (const db::TapEntry& entry : db::TapEntries()) sent.push_back(entry.sql);
      into_ = std::move(sent);
    } catch (...) {
      into_ = nullptr;  // out of memory: the answer goes without its trace
    }
    db::TapStop();
  }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

 private:
  ordered_json& into_;
  bool on_ = false;
};

ordered_json ErrorJson(const AutomationError& e) {
  ordered_json error = ordered_json::object();
  error["number"] = e.number();
  error["description"] = e.description();
  error["source"] = e.source();
  return error;
}

}  // namespace

Session::~Session() {
  if (clock_fixed_) mervox::CurrentEnv().SetClock(nullptr);
}

std::string Session::HandleLine(std::string_view line) {
  ordered_json answer = ordered_json::object();
  Outcome out;
  try {
    // Outside input: invalid UTF-8 bytes become U+FFFD, as everywhere else.
    RequestLine read = ReadRequestLine(text::MakeValidUtf8(line));
    // The id comes back with every answer whose line got as far as a plain id.
    if (read.id && !read.id->is_structured() && !read.id->is_binary()) answer["id"] = *read.id;
    if (!read.error.empty()) Bad(read.error);
    const json& request = read.request;
    if (!request.is_object()) Bad("a request is a JSON object");
    if (auto id = request.find("id"); id != request.end()) {
      if (id->is_structured() || id->is_binary())
        Bad("\"id\" must be a text, number, true/false or null");
    }
    Handle(request, out);
    answer["ok"] = true;
    answer["result"] = out.result;
    if (!out.byref.is_null()) answer["byref"] = out.byref;
    if (!out.started.is_null()) answer["started"] = out.started;
    if (!out.trace.is_null()) answer["trace"] = out.trace;
  } catch (const AutomationError& e) {
    answer["ok"] = false;
    answer["error"] = ErrorJson(e);
    if (!out.byref.is_null()) answer["byref"] = out.byref;
    if (!out.trace.is_null()) answer["trace"] = out.trace;
  } catch (const ProtocolError& e) {
    answer["ok"] = false;
    answer["protocol_error"] = e.what();
  } catch (const std::exception& e) {
    answer["ok"] = false;
    answer["protocol_error"] = std::string("internal error: ") + e.what();
  } catch (...) {
    answer["ok"] = false;
    answer["protocol_error"] = "internal error";
  }
  return answer.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void Session::Handle(const json& request, Outcome& out) {
  std::string op = RequiredText(request, "op");
  if (op == "create") {
    Create(request, out);
  } else if (op == "dict") {
    MakeDict(request, out);
  } else if (op == "get") {
    Invoke(request, InvokeKind::kGet, out);
  } else if (op == "put") {
    Invoke(request, InvokeKind::kPut, out);
  } else if (op == "call") {
    Invoke(request, InvokeKind::kMethod, out);
  } else if (op == "release") {
    Release(request, out);
  } else if (op == "clock") {
    FixClock(request, out);
  } else if (op == "echo") {
    AllowFields(request, {"value"});
    out.result = ToJson(FromJson(Required(request, "value")));
  } else {
    Bad("unknown op \"" + op + "\"");
  }
}

void Session::Create(const json& request, Outcome& out) {
  AllowFields(request, {"name", "progid", "context", "trace"});
  std::string name = RequiredName(request, "name");
  std::string progid = RequiredText(request, "progid");
  const json* context = Optional(request, "context");
  std::shared_ptr<web::Request> web_request;
  if (context) web_request = RequestFrom(*context);  // checked before anything is created

  Trace trace(request, out.trace);
  ObjectPtr object = automation::CreateObject(progid);
  bool started = false;
  if (context && automation::HasMember(*object, "OnStartPage")) {
    std::vector<Variant> args{Variant(std::make_shared<web::ScriptingContext>(web_request))};
    automation::Invoke(object, "OnStartPage", InvokeKind::kMethod, args);
    started = true;
  }
  Bind(name, object);
  out.result = ToJson(Variant(object));
  out.started = started;
}

void Session::MakeDict(const json& request, Outcome& out) {
  AllowFields(request, {"name", "items"});
  std::string name = RequiredName(request, "name");
  auto dict = std::make_shared<MemoryAppDictionary>();
  if (const json* items = Optional(request, "items")) {
    if (!items->is_object()) Bad("\"items\" must be an object");
    for (const auto& item : items->items()) dict->Set(item.key(), FromJson(item.value()));
  }
  Bind(name, dict);
  out.result = ToJson(Variant(ObjectPtr(dict)));
}

void Session::Invoke(const json& request, InvokeKind kind, Outcome& out) {
  if (kind == InvokeKind::kPut) {
    AllowFields(request, {"object", "member", "args", "value", "trace"});
  } else if (kind == InvokeKind::kGet) {
    AllowFields(request, {"object", "member", "args", "trace"});
  } else {
    AllowFields(request, {"object", "module", "member", "args", "named", "trace"});
  }
  std::string member = RequiredName(request, "member");
  const json* object_name = Optional(request, "object");
  const json* module_name = Optional(request, "module");
  if ((object_name != nullptr) == (module_name != nullptr)) {
    Bad(kind == InvokeKind::kMethod ? "give either \"object\" or \"module\""
                                    : "missing field \"object\"");
  }

  std::vector<Variant> args;
  if (const json* list = Optional(request, "args")) {
    if (!list->is_array()) Bad("\"args\" must be an array");
    for (const json& arg : *list) args.push_back(FromJson(arg));
  }
  if (kind == InvokeKind::kPut) args.push_back(FromJson(Required(request, "value")));

  ObjectPtr self;
  const Callable* callable = nullptr;
  if (object_name) {
    self = Lookup(TextOf(*object_name, "\"object\""));
    callable = &automation::Resolve(self.get(), member, kind);
  } else {
    std::string module = TextOf(*module_name, "\"module\"");
    if (!automation::FindModule(module)) Bad("unknown module \"" + module + "\"");
    callable = &automation::ResolveFunction(module, member);
  }

  // Named arguments go to their parameters' places; a place left between them
  // and the positional ones takes its default.
  std::vector<bool> given(args.size(), true);
  bool required_left_out = false;
  if (const json* named = Optional(request, "named")) {
    if (!named->is_object()) Bad("\"named\" must be an object");
    for (const auto& item : named->items()) {
      size_t index = callable->ParamIndex(item.key());
      if (index == Callable::npos) Bad(member + " has no parameter \"" + item.key() + "\"");
      if (index < given.size() && given[index]) {
        Bad("parameter \"" + callable->params[index].name + "\" is given twice");
      }
      if (index >= args.size()) {
        args.resize(index + 1);
        given.resize(index + 1, false);
      }
      args[index] = FromJson(item.value());
      given[index] = true;
    }
    for (size_t i = 0; i < args.size(); ++i) {
      if (given[i]) continue;
      required_left_out = required_left_out || !callable->params[i].optional;
      args[i] = callable->params[i].default_value;
    }
  }

  // The by-ref arguments as they stand after the call, also when it raised.
  auto byref = [&] {
    ordered_json list = ordered_json::array();
    for (size_t i = 0; i < args.size() && i < callable->params.size(); ++i) {
      if (!callable->params[i].by_ref || !given[i]) continue;
      ordered_json entry = ordered_json::object();
      entry["index"] = i;
      entry["name"] = callable->params[i].name;
      entry["value"] = ToJson(args[i]);
      list.push_back(std::move(entry));
    }
    return list;
  };
  Trace trace(request, out.trace);
  Variant result;
  try {
    if (required_left_out) Raise(kErrWrongArgCount);
    result = automation::Call(*callable, self.get(), args);
  } catch (const AutomationError&) {
    out.byref = byref();
    throw;
  }
  out.result = ToJson(result);
  out.byref = byref();
}

void Session::Release(const json& request, Outcome& out) {
  AllowFields(request, {"name"});
  std::string name = RequiredName(request, "name");
  auto it = objects_.find(name);
  if (it == objects_.end()) Bad("no object named \"" + name + "\"");
  names_.erase(it->second.get());
  objects_.erase(it);
  out.result = ToJson(Variant());
}

void Session::FixClock(const json& request, Outcome& out) {
  AllowFields(request, {"at"});
  const json& at = Required(request, "at");
  if (at.is_null()) {
    mervox::CurrentEnv().SetClock(nullptr);
    clock_fixed_ = false;
  } else {
    Variant when = FromJson(at);
    Date date;
    try {
      date = CDate(when);
    } catch (const AutomationError&) {
      Bad("\"at\" must be a date (\"YYYY-MM-DD HH:MM:SS\") or null");
    }
    mervox::CurrentEnv().SetClock(std::make_shared<FixedClock>(date));
    clock_fixed_ = true;
  }
  out.result = ToJson(Variant(Now()));
}

ObjectPtr Session::Lookup(const std::string& name) const {
  auto it = objects_.find(name);
  if (it == objects_.end()) Bad("no object named \"" + name + "\"");
  return it->second;
}

void Session::Bind(const std::string& name, const ObjectPtr& object) {
  auto it = objects_.find(name);
  if (it != objects_.end()) {
    names_.erase(it->second.get());
    it->second = object;
  } else {
    objects_.emplace(name, object);
  }
  names_[object.get()] = name;
}

std::string Session::NameOf(const ObjectPtr& object) {
  auto known = names_.find(object.get());
  if (known != names_.end()) return known->second;
  // A generated name never takes the place of an object the client named so.
  std::string name;
  do {
    name = "$" + std::to_string(next_result_++);
  } while (objects_.count(name));
  Bind(name, object);
  return name;
}

ordered_json Session::ToJson(const Variant& value) {
  return VariantToJson(value, [this](const ObjectPtr& o) { return NameOf(o); });
}

Variant Session::FromJson(const json& value) const {
  return VariantFromJson(value, [this](const std::string& name) { return Lookup(name); });
}

namespace {

// One line without its line break; false at the end of the input. A line longer
// than max_bytes is read to its end but not kept (too_long); id then has what
// can be read of its id.
bool ReadLine(std::istream& in, size_t max_bytes, std::string& line, bool& too_long,
              RequestIdScanner& id) {
  line.clear();
  too_long = false;
  id = RequestIdScanner();
  std::streambuf* buffer = in.rdbuf();
  if (!buffer) return false;
  bool any = false;
  for (;;) {
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) return any;
    any = true;
    if (c == '\n') return true;
    const char byte = static_cast<char>(c);
    if (too_long) {
      id.Feed(std::string_view(&byte, 1));
    } else if (line.size() >= max_bytes) {
      too_long = true;
      id.Feed(line);
      id.Feed(std::string_view(&byte, 1));
      std::string().swap(line);
    } else {
      line.push_back(byte);
    }
  }
}

}  // namespace

int RunHost(std::istream& in, std::ostream& out, size_t max_line_bytes,
            const std::function<void()>& after_each) {
  Session session;
  std::string line;
  bool too_long = false;
  RequestIdScanner id;
  while (ReadLine(in, max_line_bytes, line, too_long, id)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string answer;
    if (too_long) {
      ordered_json error = ordered_json::object();
      if (id.id() && !id.id()->is_structured()) error["id"] = *id.id();
      error["ok"] = false;
      error["protocol_error"] =
          "the line is longer than " + std::to_string(max_line_bytes) + " bytes";
      answer = error.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    } else {
      answer = session.HandleLine(line);
    }
    out << answer << '\n' << std::flush;
    if (!out) return 1;
    if (after_each) after_each();
  }
  return 0;
}

}  // namespace mervox::host
