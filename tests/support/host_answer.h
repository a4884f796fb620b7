// Readers of the fields of one answer of the host protocol, so that a test
// names the field it checks instead of spelling out its path:
//
//   {"id":..,"ok":true,"result":{"type":"Long","value":77},
//    "byref":[{"index":0,"name":"sName","value":{"type":"String","value":"x"}}]}
//   {"id":..,"ok":false,"error":{"number":5,"description":"..","source":".."}}
//
//   EXPECT_EQ(host_test::ResultValue(answers["save"]), 77);
//   EXPECT_EQ(host_test::ByRefValue(answer, "sName"), "x");
//
// Each reader gives null where the answer has no such field, so a check of a
// missing field fails as a mismatch instead of stopping the test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace mervox::host_test {

// The field at pointer (e.g. "/result/value") of answer, or null.
inline nlohmann::json AnswerField(const nlohmann::json& answer, const std::string& pointer) {
  const nlohmann::json::json_pointer path(pointer);
  return answer.contains(path) ? answer.at(path) : nlohmann::json();
}

// The value of the answer's result (result.value).
inline nlohmann::json ResultValue(const nlohmann::json& answer) {
  return AnswerField(answer, "/result/value");
}

// The value handed back in the by-reference entry at index (byref[index].value.value).
inline nlohmann::json ByRefValue(const nlohmann::json& answer, size_t index) {
  return AnswerField(answer, "/byref/" + std::to_string(index) + "/value/value");
}

// The value handed back for the parameter named name; a failure of the test
// and null when the answer hands back none.
inline nlohmann::json ByRefValue(const nlohmann::json& answer, const std::string& name) {
  if (answer.contains("byref") && answer["byref"].is_array()) {
    for (const nlohmann::json& entry : answer["byref"]) {
      if (entry.contains("name") && entry["name"] == name) {
        return AnswerField(entry, "/value/value");
      }
    }
  }
  ADD_FAILURE() << "no by-ref " << name << " in " << answer.dump();
  return nlohmann::json();
}

// The number, the description and the source of the error the answer
// reports (error.number, error.description, error.source).
inline nlohmann::json ErrNumber(const nlohmann::json& answer) {
  return AnswerField(answer, "/error/number");
}
inline nlohmann::json ErrDescription(const nlohmann::json& answer) {
  return AnswerField(answer, "/error/description");
}
inline nlohmann::json ErrSource(const nlohmann::json& answer) {
  return AnswerField(answer, "/error/source");
}

}  // namespace mervox::host_test
