// The in-memory request: cookies and posted form fields, names without regard to case.
#include "mervox/text.h"
#include "mervox/web/scripting_context.h"

namespace mervox::web {

// A missing cookie and an empty one both give ""; HasCookie tells them apart.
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

// Keeps one entry per name, without regard to case. Setting "admin" after "ADMIN" replaces the
// value but keeps the first spelling and position.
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

int Request::FormCount() const { return static_cast<int>(form_.size()); }

// form_index_ maps the folded name to a position in form_, so names must be folded here just as
// AddFormField folds them.
const Request::PostedField* Request::FindField(const std::string& name) const {
  const auto it = form_index_.find(text::FoldCase(name));
  return it == form_index_.end() ? nullptr : &form_[it->second];
}

bool Request::FormExists(const std::string& name) const { return FindField(name) != nullptr; }

// Joins repeated values with ", ", and gives "" for an unknown name. front() needs at least one
// value, which AddFormField ensures by adding one whenever it creates a field.
std::string Request::FormItem(const std::string& name) const {
  const PostedField* field = FindField(name);
  if (!field) return "";
  std::string joined = field->values.front();
  for (size_t i = 1; i < field->values.size(); ++i) joined += ", " + field->values[i];
  return joined;
}

std::vector<std::string> Request::FormValues(const std::string& name) const {
  const PostedField* field = FindField(name);
  return field ? field->values : std::vector<std::string>();
}

// Names come in order of first arrival, in the spelling first used.
std::vector<std::string> Request::FormNames() const {
  std::vector<std::string> names;
  names.reserve(form_.size());
  for (const PostedField& field : form_) names.push_back(field.name);
  return names;
}

void Request::AddFormField(const std::string& name, const std::string& value) {
  std::string valid_name = text::MakeValidUtf8(name);
  // For a new name the index stored is form_.size(), the slot that the push_back below fills. For
  // a known name try_emplace changes nothing and yields the old index, so "x" then "X" become one
  // field with two values.
  const auto [it, added] = form_index_.try_emplace(text::FoldCase(valid_name), form_.size());
  if (added) form_.push_back({std::move(valid_name), {}});
  form_[it->second].values.push_back(text::MakeValidUtf8(value));
}

}  // namespace mervox::web
