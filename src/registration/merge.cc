// Type library: the class MailMerge, its members in interface order.
#include "mervox/automation/registry.h"
#include "mervox/mail_merge.h"
#include "registration/page_context_setters.h"

using mervox::MailMerge;

MERVOX_REGISTER_CLASS(MailMerge) {
  cls.Factory([] { return std::make_shared<MailMerge>(); });
  cls.Property("LastSql", &MailMerge::LastSql);
  cls.Property("LastError", &MailMerge::LastError);
  cls.Property("clearSqlMergeObj", &MailMerge::clearSqlMergeObj);
  cls.Property("clearMergeObj", &MailMerge::clearMergeObj);
  mervox::registration::RegisterPageContextSetters(cls);
  cls.Method("addMergeField", &MailMerge::addMergeField, {Arg("Description"), Arg("MergeField")});
  cls.Method("addSqlField", &MailMerge::addSqlField, {Arg("sql"), Arg("MergeField")});
  cls.Method("ReturnMergeOptionsList", &MailMerge::ReturnMergeOptionsList);
  cls.Method("ClearMergeList", &MailMerge::ClearMergeList);
  cls.Method("ClearSqlList", &MailMerge::ClearSqlList);
  cls.Method("GetMergeFields", &MailMerge::GetMergeFields,
             {Arg("group"), Arg("clear").Optional(), Arg("connectionString").Optional()});
  cls.Method("GetEmailAddresses", &MailMerge::GetEmailAddresses,
             {Arg("emailRefs"), Arg("connectionString").Optional(),
              Arg("bInList").Default(Variant(true))});
  cls.Method("CheckEmailAddress", &MailMerge::CheckEmailAddress, {Arg("emailAddress")});
  cls.Method("GetIndividualRef", &MailMerge::GetIndividualRef, {Arg("emailRef")});
  cls.Method("GetEmailAddress", &MailMerge::GetEmailAddress, {Arg("emailRef")});
  // emailBody is in-out: the merged text comes back also when the call fails.
  cls.Method(
      "BuildEmailText", &MailMerge::BuildEmailText,
      {Arg("emailBody"), Arg("emailRef"), Arg("group"),
       Arg("ReturnIfMergeValuesFalse").Default(Variant(true)), Arg("connectionString").Optional()});
}
