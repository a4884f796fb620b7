// address.BuildEmail: the rows of the e-mail block (address, type, default flag).
#include "common/debug_error_capture.h"
#include "forms/form_rows.h"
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

  std::string rows;
  const bool trapped = DebugErrorCapture(
      LastError, [&](const AutomationError& e) { return ErrorNumberText(e) + kCrLf + dump(); },
      [&] {
        AdoptConnectionString(connectionString);

        // Each step is appended whole, so a trapped error returns the steps before it.
        std::string step = "<tr>" + std::string(kCrLf);
        step += forms::kCellOpen + std::string(Readonly ? forms::kPadlock + std::string(" ") : "") +
                forms::GeneralLabel("Email", "Email:") + forms::kLabelTail + forms::kCellClose +
                kCrLf;
        step += forms::Cell(validator.Control("text", "Email", "Email",
                                              "class=\"AnswerText\" type=\"text\" maxlength=200 "
                                              "size=40",
                                              sfEmail, Readonly)) +
                kCrLf;
        rows += step + "</tr>" + kCrLf;

        if (forms::TypeGoesHidden(sfEmailTypeList, sfEmailType)) {
          rows += forms::TypeHidden(validator, "EmailType", sfEmailType);
        } else {
          step = "<tr>" + std::string(kCrLf) +
                 forms::LabelCell(forms::GeneralLabel("EmailType", "Email Type")) + kCrLf;
          step += forms::Cell(forms::TypeSelect(*this, "EmailType", sfEmailType, sfEmailTypeList,
                                                sfContainsBoolean, sfContainsLookupType));
          rows += step + kCrLf + "  </tr>" + kCrLf;
        }

        if (NoMain) {
          rows += validator.Hidden("main", "main", "N") + kCrLf;
          return;
        }
        step = "<tr>" + std::string(kCrLf);
        step += " <td class=\"Text\" align=left>" +
                forms::GeneralLabel("EmailDefault", "Default Email:") + "&nbsp;&nbsp;</td>" + kCrLf;
        step += " <td class=\"Text\" align=left>" + std::string(kCrLf);
        if (Main) {
          step += " <img src=\"../custom/tickbox_on.gif\" border=0>" + std::string(kCrLf) +
                  validator.Hidden("main", "main", "Y") + kCrLf;
        } else {
          step += " <input type=\"checkbox\" id=\"main\" name=\"main\" value=\"Y\">" +
                  std::string(kCrLf);
        }
        rows += step + forms::kCellClose + kCrLf + "</tr>" + kCrLf;
      });
  const PageContext& context = CurrentPageContext();
  if (!trapped && context.DebugMode && !context.ErrorsOnly) LastError = dump();
  return rows;
}

}  // namespace mervox
