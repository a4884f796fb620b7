// Name formatting of the address class: initials, the first word, and the
// salutation, known-as and label names made from the site's templates.
#include "contacts/names_internal.h"
#include "mervox/address.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace names {
namespace {

constexpr char kTemplateSql[] =
    "SELECT value FROM app_profile WHERE section = 'LabelName' AND entry = '";

}  // namespace

std::string Template(const std::string& entry, const std::string& default_text) {
  // A missing row or a blank value comes back as False, whose text selects the default too.
  std::string stored = CStr(general::GetSqlValue(kTemplateSql + entry + "'", ""));
  return stored == "False" ? default_text : stored;
}

std::string ReplaceParts(std::string name, const NameParts& parts) {
  name = text::Replace(name, "<Title>", parts.title);
  name = text::Replace(name, "<Surname>", parts.surname);
  name = text::Replace(name, "<Forenames>", parts.forenames);
  name = text::Replace(name, "<Honours>", parts.honours);
  return text::Replace(name, "<Initials>", parts.initials);
}

std::string FirstWord(const std::string& words) {
  const size_t blank = words.find(' ');
  if (blank == std::string::npos) return words;
  return text::Trim(words.substr(0, blank + 1));
}

std::string Initials(const std::string& input) {
  if (input.empty()) return "";
  // The separators are single bytes that no other character's bytes contain,
  // so walking the bytes meets them where walking the units would.
  std::string result = text::CharAt(input, 1);
  for (size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (c != ' ' && c != '.' && c != '-') continue;
    result += c;
    result += text::CharAt(std::string_view(input).substr(i + 1), 1);
    result = text::UCase(result);
  }
  return result;
}

std::string SalutationName(const NameParts& parts) {
  std::string name = ReplaceParts(Template("Salutation", "<Title> <Surname>"), parts);
  name = text::Replace(name, "<Forename1>", FirstWord(parts.forenames));
  return text::Trim(name);
}

std::string LabelName(const NameParts& parts) {
  std::string label = Template("Label", "<Title> <Surname>");
  const std::string known_as = Template("KnownAs", "");
  label = ReplaceParts(text::Replace(label, "<Known As>", known_as), parts);
  label = text::Replace(label, "<Forename1>", FirstWord(parts.forenames));
  return text::Trim(label);
}

}  // namespace names

Variant address::GetInitials(const std::string& sInput) { return names::Initials(sInput); }

Variant address::GetSalutationName(const std::string& Title, const std::string& Surname,
                                   const std::string& Forenames, const std::string& Honour,
                                   const std::string& Initials,
                                   const std::string& connectionString) {
  AdoptConnectionString(connectionString);
  return names::SalutationName({Title, Surname, Forenames, Honour, Initials});
}

Variant address::GetKnownAsName(const std::string& Title, const std::string& Surname,
                                std::string& Forenames, const std::string& Honour,
                                const std::string& Initials, const std::string& connectionString) {
  AdoptConnectionString(connectionString);
  std::string name = names::ReplaceParts(names::Template("KnownAs", "<Forename1>"),
                                         {Title, Surname, Forenames, Honour, Initials});
  // The caller's Forenames keeps only its first word, whatever the template holds.
  Forenames = names::FirstWord(Forenames);
  return text::Trim(text::Replace(name, "<Forename1>", Forenames));
}

Variant address::GetLabelName(const std::string& Title, const std::string& Surname,
                              const std::string& Forenames, const std::string& Honour,
                              const std::string& Initials, const std::string& connectionString) {
  AdoptConnectionString(connectionString);
  return names::LabelName({Title, Surname, Forenames, Honour, Initials});
}

std::string address::GetFirstWord(Variant& sWord) {
  if (sWord.IsEmpty() || sWord.IsNull() || (sWord.IsString() && sWord.AsString().empty())) {
    sWord = Variant(std::string());
  } else {
    std::string words = CStr(sWord);
    if (words.find(' ') != std::string::npos) sWord = Variant(names::FirstWord(words));
  }
  return CStr(sWord);
}

}  // namespace mervox
