// address.BuildEmail: the rows of the e-mail block (address, type, default flag).
#include "common/debug_error_capture.h"
#include "forms/form_rows.h"
#include "forms/line_writer.h"
#include "mervox/address.h"
#include "mervox/general.h"

namespace mervox {
namespace {

std::string BoolWord(bool b) { return b ? "True" : "False"; }

}  // namespace

std::string address::BuildEmail(const std::string& sfEmail, bool Main, bool Readonly,
                                int32_t sfEmailType, const std::string& sfEmailTypeList,
                                bool NoMain, bool sfContainsBoolean,
                                const std::string& sfContainsLookupType,
                                const std::string& connectionString,
                                const Variant& oFormValidatorPassed) {
  using forms::kCrLf;
  // Taken before the capture is armed: a wrong validator always reaches the page.
  FormValidator& validator = forms::TakeValidator(oFormValidatorPassed);
  auto dump = [&] {
    return "sfEmail: " + sfEmail + kCrLf + "Main: " + BoolWord(Main) + kCrLf +
           "ReadOnly: " + BoolWord(Readonly) + kCrLf +
           "sfEmailType: " + std::to_string(sfEmailType) + kCrLf +
           "sfEmailTypeList: " + sfEmailTypeList + kCrLf + "NoMain: " + BoolWord(NoMain) + kCrLf +
           "sfContainsBoolean: " + BoolWord(sfContainsBoolean) + kCrLf +
           "sfContainsLookupType: " + sfContainsLookupType + kCrLf;
  };

  forms::LineWriter rows;
  const bool trapped = DebugErrorCapture(
      LastError, [&](const AutomationError& e) { return ErrorNumberText(e) + kCrLf + dump(); },
      [&] {
        AdoptConnectionString(connectionString);

        // Each step is appended whole, so a trapped error returns the steps before it.
        forms::LineWriter step;
        step.Line("<tr>");
        step.Line(forms::kCellOpen +
                  std::string(Readonly ? forms::kPadlock + std::string(" ") : "") +
                  forms::GeneralLabel("Email", "Email:") + forms::kLabelTail + forms::kCellClose);
        step.Line(forms::Cell(validator.Control(
            "text", "Email", "Email", "class=\"AnswerText\" type=\"text\" maxlength=200 size=40",
            sfEmail, Readonly)));
        rows.Add(step.Line("</tr>").Take());

        if (forms::TypeGoesHidden(sfEmailTypeList, sfEmailType)) {
          rows.Add(forms::TypeHidden(validator, "EmailType", sfEmailType));
        } else {
          rows.Add(forms::TypeRow(*this, {.field_name = "EmailType",
                                          .type_id = sfEmailType,
                                          .type_list = sfEmailTypeList,
                                          .label = {"EmailType", "Email Type"},
                                          .contains = sfContainsBoolean,
                                          .code_prefix = sfContainsLookupType}));
        }

        if (NoMain) {
          rows.Line(validator.Hidden("main", "main", "N"));
          return;
        }
        step.Line("<tr>");
        step.Line(" <td class=\"Text\" align=left>" +
                  forms::GeneralLabel("EmailDefault", "Default Email:") + "&nbsp;&nbsp;</td>");
        step.Line(" <td class=\"Text\" align=left>").Add(forms::MainTickLines(validator, Main));
        rows.Add(step.Line(forms::kCellClose).Line("</tr>").Take());
      });
  const PageContext& context = CurrentPageContext();
  if (!trapped && context.DebugMode && !context.ErrorsOnly) LastError = dump();
  return rows.Take();
}

}  // namespace mervox
