// Reading one request line of the host protocol. Besides the JSON value, it
// keeps what an answer must repeat or name even when the line is no valid
// request: the top-level "id" (when the line got as far as an "id" with a
// plain value) and, for a number beyond the range of a Double (1e400), the
// field that holds it. No state; any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mervox::host {

struct RequestLine {
  nlohmann::json request;            // the value the line holds (when error is "")
  std::optional<nlohmann::json> id;  // the top-level "id", when one was read
  std::string error;                 // why the line is no JSON value, "" when it is
};

// Reads text (valid UTF-8) as one JSON value. A syntax error gives "bad JSON: "
// and the parser's message; a number out of range gives `field "args[1]": the
// number 1e400 cannot be represented` (the first such field, by its path).
RequestLine ReadRequestLine(std::string_view text);

}  // namespace mervox::host
