// The name formatting of the address class as plain functions, for the writers
// and form builders that derive names. Templates are read on the calling
// thread's PageContext connection string each time (no cache); failing queries
// raise.
#pragma once

#include <string>

namespace mervox::names {

// The parts of a name that the templates' placeholders stand for.
struct NameParts {
  std::string title;
  std::string surname;
  std::string forenames;
  std::string honours;
  std::string initials;
};

// The app_profile template of section "LabelName" and entry, or default_text
// when the entry is missing, blank or the text "False". Arrives trimmed.
std::string Template(const std::string& entry, const std::string& default_text);
// name with <Title>, <Surname>, <Forenames>, <Honours> and <Initials> replaced,
// in that order, each on the result of the one before.
std::string ReplaceParts(std::string name, const NameParts& parts);
// The text before the first blank ("" when it starts with one), or all of it.
std::string FirstWord(const std::string& words);
// The first character, then each blank, "." or "-" with the character after
// it, the whole upper-cased at each such separator: "john" -> "j",
// "john paul" -> "J P". A character outside the BMP is taken whole.
std::string Initials(const std::string& input);
// The salutation template filled in (also <Forename1>), trimmed.
std::string SalutationName(const NameParts& parts);
// The label template with <Known As> spliced in first, then filled in, trimmed.
std::string LabelName(const NameParts& parts);

// "M" for the titles Mr, Sir, Lord, Master and "Mr.", "F" for Mrs, Miss, Madam,
// Lady, Ms, "Miss.", "Mrs." and "Ms.", matched whole without regard to case;
// "" for any other title.
std::string GenderFromTitle(const std::string& title);

}  // namespace mervox::names
