// The request-line reader: a SAX handler that builds the JSON value, notes the
// top-level "id" and the path of the value being read when the parser stops.
#include "host/request_line.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "mervox/text.h"

namespace mervox::host {
namespace {

using nlohmann::json;

// nlohmann's error number for a number that overflows a double.
constexpr int kNumberOverflow = 406;

class Builder final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return Add(json(nullptr)); }
  bool boolean(bool value) override { return Add(json(value)); }
  bool number_integer(number_integer_t value) override { return Add(json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Add(json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return Add(json(value)); }
  bool string(string_t& value) override { return Add(json(std::move(value))); }
  bool binary(binary_t& value) override { return Add(json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return Open(json::object()); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error_id_ = e.id;
    error_text_ = e.what();
    error_path_ = PathOfNext();
    return false;
  }

  json& root() { return root_; }
  std::optional<json>& id() { return id_; }
  int error_id() const { return error_id_; }
  const std::string& error_text() const { return error_text_; }
  const std::string& error_path() const { return error_path_; }

 private:
  // An open array or object, and where it stands in its parent.
  struct Open_ {
    json* value;
    std::string key;  // in an object parent
    size_t index;     // in an array parent
  };

  // One step of a path: ".key" (just "key" first) or "[index]".
  static std::string Step(bool in_array, const std::string& key, size_t index, bool first) {
    if (in_array) return "[" + std::to_string(index) + "]";
    return first ? key : "." + key;
  }
  // Where the next value goes: "value", "args[2]", "context.form[0][1]". Built
  // only when asked, so that deep nesting costs no more than its depth.
  std::string PathOfNext() const {
    std::string path;
    for (size_t i = 1; i < open_.size(); ++i) {
      path += Step(open_[i - 1].value->is_array(), open_[i].key, open_[i].index, i == 1);
    }
    if (open_.empty()) return path;
    const json& top = *open_.back().value;
    return path + Step(top.is_array(), key_, top.size(), open_.size() == 1);
  }
  json* Place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& top = *open_.back().value;
    if (top.is_array()) {
      top.push_back(std::move(value));
      return &top.back();
    }
    json& slot = top[key_];
    slot = std::move(value);
    return &slot;
  }
  bool Add(json value) {
    if (open_.size() == 1 && open_.back().value->is_object() && key_ == "id") id_ = value;
    Place(std::move(value));
    return true;
  }
  bool Open(json empty) {
    if (open_.size() == 1 && open_.back().value->is_object() && key_ == "id") id_.reset();
    std::string key = open_.empty() || open_.back().value->is_array() ? "" : key_;
    size_t index = open_.empty() ? 0 : open_.back().value->size();
    open_.push_back(Open_{Place(std::move(empty)), std::move(key), index});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  json root_;
  std::vector<Open_> open_;
  std::string key_;
  std::optional<json> id_;
  int error_id_ = 0;
  std::string error_text_;
  std::string error_path_;
};

// text with every number beyond a double's range, outside strings, read as 0.
std::string WithoutOverflows(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      if (c == '"') in_string = false;
      ++i;
    } else if (c == '"') {
      in_string = true;
      out += c;
      ++i;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i + 1;
      while (end < text.size() &&
             std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos) {
        ++end;
      }
      std::string token(text.substr(i, end - i));
      out += std::isfinite(std::strtod(token.c_str(), nullptr)) ? token : "0";
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

RequestLine ReadRequestLine(std::string_view text) {
  RequestLine line;
  Builder builder;
  if (json::sax_parse(text, &builder)) {
    line.request = std::move(builder.root());
    line.id = std::move(builder.id());
    return line;
  }
  line.id = std::move(builder.id());
  if (builder.error_id() != kNumberOverflow) {
    line.error = "bad JSON: " + builder.error_text();
    return line;
  }
  // The value cannot be represented; the rest of the line may still hold the id.
  std::string overflowing_path = builder.error_path();
  std::string number;
  {
    std::string_view what = builder.error_text();
    size_t open = what.find('\'');
    size_t close = what.rfind('\'');
    if (open != std::string_view::npos && close > open)
      number = what.substr(open + 1, close - open - 1);
  }
  if (!line.id && overflowing_path != "id") {
    Builder again;
    json::sax_parse(WithoutOverflows(text), &again);
    line.id = std::move(again.id());
  }
  line.error = (overflowing_path.empty() ? "" : "field \"" + overflowing_path + "\": ") +
               "the number " + number + " cannot be represented";
  return line;
}

void RequestIdScanner::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (where_ == Where::kDone) return;
    Byte(c);
  }
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text of a JSON string given with its quotes, escapes undone; nullopt when
// it is no valid string.
std::optional<std::string> StringValue(const std::string& quoted) {
  json value = json::parse(text::MakeValidUtf8(quoted), nullptr, /*allow_exceptions=*/false);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

}  // namespace

void RequestIdScanner::Byte(char c) {
  // Inside a string: an unescaped quote ends it.
  auto string_ends = [&] {
    if (escape_) {
      escape_ = false;
      return false;
    }
    if (c == '\\') escape_ = true;
    return c == '"';
  };
  switch (where_) {
    case Where::kStart:
      if (IsBlank(c)) return;
      where_ = c == '{' ? Where::kTop : Where::kDone;
      return;
    case Where::kKey:
      if (text_.size() <= kMaxIdBytes) text_ += c;
      if (string_ends()) EndKey();
      return;
    case Where::kString:
      if (string_ends()) where_ = Where::kTop;
      return;
    case Where::kIdText:
      text_ += c;
      if (string_ends()) {
        EndId();
      } else if (text_.size() > kMaxIdBytes) {
        id_.reset();  // too long to read: no id rather than an earlier one
        key_is_id_ = false;
        where_ = Where::kString;
      }
      return;
    case Where::kNested:
      if (nested_string_) {
        if (string_ends()) nested_string_ = false;
      } else if (c == '"') {
        nested_string_ = true;
      } else if (c == '{' || c == '[') {
        ++depth_;
      } else if ((c == '}' || c == ']') && --depth_ == 0) {
        where_ = Where::kTop;
      }
      return;
    case Where::kIdWord:
      if (!IsBlank(c) && c != ',' && c != '}' && c != ']') {
        text_ += c;
        if (text_.size() > kMaxIdBytes) {
          id_.reset();
          key_is_id_ = false;
          where_ = Where::kTop;
        }
        return;
      }
      EndId();
      break;  // the delimiter counts at the top level
    case Where::kTop:
    case Where::kDone:
      break;
  }
  if (where_ != Where::kTop || IsBlank(c)) return;
  if (c == '"') {
    text_ = "\"";
    escape_ = false;
    if (next_is_key_) {
      where_ = Where::kKey;
    } else {
      where_ = key_is_id_ ? Where::kIdText : Where::kString;
      if (!key_is_id_) text_.clear();
    }
  } else if (c == ':') {
    next_is_key_ = false;
  } else if (c == ',') {
    next_is_key_ = true;
    key_is_id_ = false;
  } else if (c == '{' || c == '[') {
    if (key_is_id_) id_.reset();  // a structured id is no id
    key_is_id_ = false;
    where_ = Where::kNested;
    depth_ = 1;
    nested_string_ = false;
    escape_ = false;
  } else if (c == '}') {
    where_ = Where::kDone;
  } else if (key_is_id_) {
    text_.assign(1, c);
    where_ = Where::kIdWord;
  }
}

void RequestIdScanner::EndKey() {
  std::optional<std::string> key = StringValue(text_);
  key_is_id_ = key && *key == "id";
  next_is_key_ = false;
  text_.clear();
  where_ = Where::kTop;
}

void RequestIdScanner::EndId() {
  json value = json::parse(text::MakeValidUtf8(text_), nullptr, /*allow_exceptions=*/false);
  // A value that is no JSON makes the line no request; the id read before stays.
  if (!value.is_discarded()) id_ = std::move(value);
  key_is_id_ = false;
  text_.clear();
  where_ = Where::kTop;
}

}  // namespace mervox::host
