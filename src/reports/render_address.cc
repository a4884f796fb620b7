// Report.ReportRenderURL: the rendering page's address with every parameter
// value of a page instance, each signed with MD5(value + key).
#include "reports/render_address.h"

#include "mervox/digests/cmd5.h"
#include "mervox/reports/report.h"
#include "mervox/text.h"
#include "reports/procedure_call.h"

namespace mervox {
namespace reports {

std::string UrlEncode(std::string_view text) {
  if (text::Len(text) > 32767) Raise(kErrOverflow);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char code : text::ToWindows1252(text)) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
        (code >= 'a' && code <= 'z')) {
      out += static_cast<char>(code);
    } else if (code == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[code >> 4];
      out += kHex[code & 0x0F];
    }
  }
  return out;
}

std::string Checksum(const std::string& text, const std::string& key) {
  // The text as the page decodes it from the address: a character the code
  // page lacks arrives as "?". Texts the code page holds come back unchanged.
  std::string message = text::FromWindows1252(text::ToWindows1252(text)) + key;
  return cMD5().md5(message);
}

std::string DatePartFields(Date date, int32_t index, const std::string& pass_name,
                           const std::string& key) {
  DateParts parts = SplitDate(date);
  const std::string position = std::to_string(index);
  std::string fields;
  for (auto [letter, number] :
       {std::pair{'D', parts.day}, std::pair{'M', parts.month}, std::pair{'Y', parts.year}}) {
    std::string n = std::to_string(number);
    fields += "&" + pass_name + letter + "=" + UrlEncode(n) + "&PCheckSum" + position + letter +
              "=" + Checksum(n, key);
  }
  return fields + "&PCheckSumDateCheck" + position + "=Y";
}

}  // namespace reports

std::string Report::ReportRenderURL(const std::string& theGlobalHashKey,
                                    int16_t ReportPageInstanceRef) const {
  int16_t reference =
      ReportPageInstanceRef == 0 ? current_page_instance_ref_ : ReportPageInstanceRef;
  std::shared_ptr<ReportPageInstance> page = PageInstanceItem(Variant(reports::KeyOf(reference)));
  std::shared_ptr<ReportParameterSet> set = page->ParameterSet();
  int16_t count = set->ParameterCount();
  std::string query;
  for (int32_t i = 1; i <= count; ++i) {
    if (i > 1) query += "&";
    std::shared_ptr<ReportParameter> parameter = set->Item(Variant(i));
    const std::string position = std::to_string(i);
    std::string stored = CStr(parameter->ParameterValue());  // 94 for Null, whatever replaces it
    std::string value;
    if (page->CheckInstanceTempParameterExists(Variant(stored))) {
      value = page->PageInstanceTempParameterItem(Variant(stored))->ParameterValue;
    } else if (Variant name(parameter->ParameterDefName());
               page->CheckInstanceUserDefinedParameterExists(name)) {
      value = page->PageInstanceUserDefinedParameterItem(name)->ParameterValue;
    } else if (stored == "[/NULL]") {
      // No value: only the checksum of the empty text, so the rendering page
      // still finds one for every position.
      query += "PCheckSum" + position + "=" + reports::Checksum("", theGlobalHashKey);
      continue;
    } else {
      value = stored;
    }
    std::string pass_name = reports::UrlEncode(parameter->ParameterDefPassName);
    query += pass_name + "=" + reports::UrlEncode(value) + "&PCheckSum" + position + "=" +
             reports::Checksum(value, theGlobalHashKey);
    Date date;
    if ((parameter->ParameterDataType == rpdtDateTime ||
         parameter->ParameterDataType == rpdtDate) &&
        RecognizeDate(value, &date)) {
      query += reports::DatePartFields(date, i, pass_name, theGlobalHashKey);
    }
  }
  query += "&ParamCount=" + std::to_string(count);
  return asp_file_name_new_ + "?" + query;
}

}  // namespace mervox
