// ScriptingContext and Request: what the web server hands a page-scoped object
// in OnStartPage. The in-memory implementation here serves the host and tests;
// a real web server fills the same objects from its request. Text from outside
// is made valid UTF-8 when it is set. One thread uses an instance at a time.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mervox/object.h"

namespace mervox::web {

class Request : public Object {
 public:
  std::string_view ClassName() const override { return "Request"; }

  // Cookies by name (case-insensitive, as the server reads them); "" when missing.
  std::string Cookie(const std::string& name) const;
  bool HasCookie(const std::string& name) const;
  void SetCookie(const std::string& name, const std::string& value);

  // Posted form fields. A name may be posted several times; FormItem joins the
  // values with ", " in posted order. Names are matched without regard to case;
  // each lookup is one hash of the name, whatever the number of fields.
  int FormCount() const;  // number of distinct names
  bool FormExists(const std::string& name) const;
  std::string FormItem(const std::string& name) const;  // "" when missing
  std::vector<std::string> FormValues(const std::string& name) const;
  std::vector<std::string> FormNames() const;  // distinct, first-posted order
  void AddFormField(const std::string& name, const std::string& value);

  // The host's server-side signal that the site authenticated this request as
  // an administrator's. False unless the host sets it; never read from the client.
  bool IsAuthenticatedAdministrator() const { return admin_; }
  void SetAuthenticatedAdministrator(bool admin) { admin_ = admin; }

 private:
  std::vector<std::pair<std::string, std::string>> cookies_;
  // One posted name (as first posted) with its values in posted order.
  struct PostedField {
    std::string name;
    std::vector<std::string> values;
  };
  const PostedField* FindField(const std::string& name) const;

  std::vector<PostedField> form_;                       // distinct names, first-posted order
  std::unordered_map<std::string, size_t> form_index_;  // case-folded name -> position in form_
  bool admin_ = false;
};

class ScriptingContext : public Object {
 public:
  std::string_view ClassName() const override { return "ScriptingContext"; }
  explicit ScriptingContext(std::shared_ptr<web::Request> request = nullptr)
      : request_(std::move(request)) {}
  // The request, or nullptr when the context has none.
  const std::shared_ptr<web::Request>& Request() const { return request_; }

 private:
  std::shared_ptr<web::Request> request_;
};

}  // namespace mervox::web
