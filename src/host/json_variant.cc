// Variant <-> JSON of the host protocol.
#include "host/json_variant.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace mervox::host {
namespace {

using nlohmann::json;

[[noreturn]] void Bad(const std::string& what) { throw ProtocolError(what); }

std::string CurrencyText(Currency c) {
  // Exact: the amount times 10,000 as integer and four decimals, trailing zeros cut.
  uint64_t magnitude =
      c.scaled < 0 ? 0 - static_cast<uint64_t>(c.scaled) : static_cast<uint64_t>(c.scaled);
  std::string text = std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(magnitude % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return c.scaled < 0 ? "-" + text : text;
}

// "-12.5" and the like, exactly; at most four decimals.
Currency ParseCurrency(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // The magnitude may reach 2^63 for a negative amount, 2^63 - 1 otherwise.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + negative;
  uint64_t value = 0;
  auto push = [&](uint64_t digit) {
    if (value > (limit - digit) / 10) Bad("Currency value out of range");
    value = value * 10 + digit;
  };
  int digits = 0, decimals = -1;
  for (; i < s.size(); ++i) {
    char ch = s[i];
    if (ch == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (ch < '0' || ch > '9') Bad("bad Currency value \"" + s + "\"");
    if (decimals >= 0 && ++decimals > 4) Bad("Currency has at most four decimals");
    push(static_cast<uint64_t>(ch - '0'));
    ++digits;
  }
  if (digits == 0) Bad("bad Currency value \"" + s + "\"");
  for (int k = decimals < 0 ? 0 : decimals; k < 4; ++k) push(0);
  // Two's complement: the negation of the magnitude, also for 2^63.
  return Currency{negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value)};
}

bool IsDecimalText(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point) {
      point = true;
    } else if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0;
}

int64_t IntegerOf(const json& v, const char* type) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX)
      Bad(std::string(type) + " out of range");
    return v.get<int64_t>();
  }
  Bad(std::string(type) + " needs an integer \"value\"");
}

const json& ValueField(const json& j, const std::string& type) {
  auto it = j.find("value");
  if (it == j.end()) Bad(type + " needs a \"value\"");
  return *it;
}

Variant Typed(const json& j, const ObjectLookup& lookup) {
  const json& type_field = j.at("type");
  if (!type_field.is_string()) Bad("\"type\" must be a string");
  const std::string type = type_field.get<std::string>();
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    if (key != "type" && key != "value" && !(type == "Object" && key == "name") &&
        !(type == "Object" && key == "class")) {
      Bad("unexpected field \"" + key + "\" in a " + type + " value");
    }
  }
  if (type == "Empty") return Variant();
  if (type == "Null") return Variant::Null();
  if (type == "Boolean") {
    const json& v = ValueField(j, type);
    if (!v.is_boolean()) Bad("Boolean needs true or false");
    return Variant(v.get<bool>());
  }
  if (type == "Integer" || type == "Long") {
    int64_t x = IntegerOf(ValueField(j, type), type.c_str());
    if (type == "Integer") {
      if (x < INT16_MIN || x > INT16_MAX) Bad("Integer out of range");
      return Variant(static_cast<int16_t>(x));
    }
    if (x < INT32_MIN || x > INT32_MAX) Bad("Long out of range");
    return Variant(static_cast<int32_t>(x));
  }
  if (type == "Double") {
    const json& v = ValueField(j, type);
    if (!v.is_number()) Bad("Double needs a number");
    return Variant(v.get<double>());
  }
  if (type == "Currency") {
    const json& v = ValueField(j, type);
    if (v.is_string()) return Variant(ParseCurrency(v.get<std::string>()));
    if (v.is_number_integer())
      return Variant(ParseCurrency(std::to_string(IntegerOf(v, "Currency"))));
    if (v.is_number()) {
      try {
        return Variant(CCur(Variant(v.get<double>())));
      } catch (const AutomationError& e) {
        Bad("bad Currency value: " + e.description());
      }
    }
    Bad("Currency needs a number or a decimal text");
  }
  if (type == "Decimal") {
    const json& v = ValueField(j, type);
    if (!v.is_string() || !IsDecimalText(v.get<std::string>())) Bad("Decimal needs a decimal text");
    return Variant(Decimal{v.get<std::string>()});
  }
  if (type == "Date") {
    const json& v = ValueField(j, type);
    if (v.is_number()) {
      // The platform's dates run from 1 January 100 to 31 December 9999.
      double oa = v.get<double>();
      if (!(oa >= -657434.0 && oa < 2958466.0)) Bad("Date out of range");
      return Variant(Date{oa});
    }
    if (!v.is_string()) Bad("Date needs a text \"YYYY-MM-DD HH:MM:SS\" or a number");
    try {
      return Variant(CDate(Variant(v.get<std::string>())));
    } catch (const AutomationError&) {
      Bad("bad Date value \"" + v.get<std::string>() + "\"");
    }
  }
  if (type == "String") {
    const json& v = ValueField(j, type);
    if (!v.is_string()) Bad("String needs a text");
    return Variant(v.get<std::string>());
  }
  if (type == "Object") {
    auto name = j.find("name");
    if (name == j.end()) Bad("Object needs a \"name\" (null for Nothing)");
    if (j.contains("value")) Bad("Object takes a \"name\", not a \"value\"");
    if (name->is_null()) return Variant(ObjectPtr());
    if (!name->is_string()) Bad("Object \"name\" must be a text or null");
    return Variant(lookup(name->get<std::string>()));
  }
  Bad("unknown type \"" + type + "\"");
}

}  // namespace

Variant VariantFromJson(const json& j, const ObjectLookup& lookup) {
  switch (j.type()) {
    case json::value_t::null:
      return Variant::Null();
    case json::value_t::boolean:
      return Variant(j.get<bool>());
    case json::value_t::string:
      return Variant(j.get<std::string>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: {
      if (j.is_number_unsigned() && j.get<uint64_t>() > INT32_MAX) return Variant(j.get<double>());
      int64_t x = j.get<int64_t>();
      if (x < INT32_MIN || x > INT32_MAX) return Variant(static_cast<double>(x));
      return Variant(static_cast<int32_t>(x));
    }
    case json::value_t::number_float:
      return Variant(j.get<double>());
    case json::value_t::object:
      if (j.contains("type")) return Typed(j, lookup);
      if (j.size() == 1 && j.contains("ref")) {
        const json& name = j.at("ref");
        if (!name.is_string()) Bad("\"ref\" must be a text");
        return Variant(lookup(name.get<std::string>()));
      }
      Bad("a value object needs \"type\" or \"ref\"");
    default:
      Bad("not a value (arrays and binary data are not values)");
  }
}

nlohmann::ordered_json VariantToJson(const Variant& v, const ObjectNamer& namer) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["type"] = v.IsObject() ? "Object" : TypeName(v);
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
      break;
    case VarType::Boolean:
      out["value"] = v.AsBool();
      break;
    case VarType::Integer:
      out["value"] = v.AsInteger();
      break;
    case VarType::Long:
      out["value"] = v.AsLong();
      break;
    case VarType::Double:
      out["value"] = v.AsDouble();
      break;
    case VarType::Currency:
      out["value"] = CurrencyText(v.AsCurrency());
      break;
    case VarType::Decimal:
      out["value"] = v.AsDecimal().text;
      break;
    case VarType::Date: {
      DateParts parts = SplitDate(v.AsDate());
      out["value"] = IsoDateText(v.AsDate(), parts.millisecond != 0);
      break;
    }
    case VarType::String:
      out["value"] = v.AsString();
      break;
    case VarType::Object: {
      const ObjectPtr& o = v.AsObject();
      if (o) {
        out["class"] = std::string(o->ClassName());
        out["name"] = namer(o);
      } else {
        out["name"] = nullptr;
      }
      break;
    }
  }
  return out;
}

}  // namespace mervox::host
