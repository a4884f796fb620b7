// The in-memory request: cookies and posted form fields, names without regard to case.
#include "mervox/text.h"
#include "mervox/web/scripting_context.h"

namespace mervox::web {

std::string Request::Cookie(const std::string& name) const {
  for (const auto& [key, value] : cookies_) {
    if (text::EqualsNoCase(key, name)) return value;
  }
  return "";
}

bool Request::HasCookie(const std::string& name) const {
  for (const auto& cookie : cookies_) {
    if (text::EqualsNoCase(cookie.first, name)) return true;
  }
  return false;
}

void Request::SetCookie(const std::string& name, const std::string& value) {
  std::string valid_name = text::MakeValidUtf8(name);
  std::string valid_value = text::MakeValidUtf8(value);
  for (auto& cookie : cookies_) {
    if (text::EqualsNoCase(cookie.first, valid_name)) {
      cookie.second = std::move(valid_value);
      return;
    }
  }
  cookies_.emplace_back(std::move(valid_name), std::move(valid_value));
}

int Request::FormCount() const { return static_cast<int>(FormNames().size()); }

bool Request::FormExists(const std::string& name) const {
  for (const auto& field : form_) {
    if (text::EqualsNoCase(field.first, name)) return true;
  }
  return false;
}

std::string Request::FormItem(const std::string& name) const {
  std::string joined;
  bool first = true;
  for (const auto& [key, value] : form_) {
    if (!text::EqualsNoCase(key, name)) continue;
    if (!first) joined += ", ";
    joined += value;
    first = false;
  }
  return joined;
}

std::vector<std::string> Request::FormValues(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : form_) {
    if (text::EqualsNoCase(key, name)) values.push_back(value);
  }
  return values;
}

std::vector<std::string> Request::FormNames() const {
  std::vector<std::string> names;
  for (const auto& field : form_) {
    bool seen = false;
    for (const std::string& n : names) seen = seen || text::EqualsNoCase(n, field.first);
    if (!seen) names.push_back(field.first);
  }
  return names;
}

void Request::AddFormField(const std::string& name, const std::string& value) {
  form_.emplace_back(text::MakeValidUtf8(name), text::MakeValidUtf8(value));
}

}  // namespace mervox::web
