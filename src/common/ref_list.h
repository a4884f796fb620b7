// RefList: a text of record keys separated by commas, as the form builders'
// type lists and the mail-merge recipient list receive it. Pure functions, no
// state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mervox {

// Every comma-separated item, blanks around it removed, is a whole decimal
// number (optional leading minus) in the 32-bit range. The numbers, or nullopt
// when the text is no such list ("", an empty item and "1," included).
std::optional<std::vector<int32_t>> ParseRefList(const std::string& list);
// The numbers written back as a statement's IN list: "3,4,5".
std::string RefListSql(const std::vector<int32_t>& refs);

}  // namespace mervox
